// Start-up, the log, and folder memory on closing.
#include "app_fixture.h"
#include "stdout_capture.h"

#include "platform/version.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using vellumora::testing::AppFixture;
using vellumora::testing::StdoutCapture;

// Each test builds its own AppFixture, so no state passes from one to the next. Configuration
// files have to be written before fixture.start(), since loading happens there. Qt Test calls a
// slot ending in _data first, then runs the slot of the same name once per row.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void empty_configuration_folder_starts_quietly();
    void libraries_present_are_counted_in_the_log_data();
    void libraries_present_are_counted_in_the_log();
    void damaged_libraries_show_an_error_box_and_log_nothing_data();
    void damaged_libraries_show_an_error_box_and_log_nothing();
    void log_writes_time_and_message_and_scrolls_to_the_end();
    void closing_saves_folder_memory_as_loaded();
    void closing_rewrites_damaged_folder_memory();
    void folder_memory_that_cannot_be_saved_is_reported_on_standard_output();
};

void StartupTest::empty_configuration_folder_starts_quietly()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();

    QCOMPARE(app.status_var->text(), QStringLiteral("就绪"));
    QVERIFY(fixture.log_lines().isEmpty());
    QVERIFY(fixture.dialogs().records.empty());
    QCOMPARE(app.output_folder_label->text(), QStringLiteral("输出文件夹: ") + QDir::currentPath());
    QCOMPARE(app.file_count_label->text(), QStringLiteral("已选择 0 个文件"));
    QCOMPARE(fixture.root().windowTitle(), QStringLiteral("Vellumora"));
    // windowState() is a set of flags, so the maximized bit is tested by itself and other bits may
    // be set too.
    QVERIFY(fixture.root().windowState() & Qt::WindowMaximized);
    QCOMPARE(fixture.root().minimumSize(), QSize(900, 600));
    // Nothing is created at start-up; each file comes with its first write.
    QCOMPARE(QDir(fixture.config_path(QString())).entryList(QDir::Files), QStringList{});
    // The version and the configuration folder, where the user can look them up.
    const std::string_view version = vellumora::platform::program_version();
    // The view's length is passed along because a string_view need not end in a null character.
    // The two-argument arg() fills both places in one pass, so a "%1" inside the folder's path
    // would stay as it is.
    QCOMPARE(app.status_var->toolTip(),
             QStringLiteral("关于: Vellumora %1\n配置目录: %2")
                 .arg(QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size())),
                      QString::fromStdString(app.config_dir.string())));
}

// An empty byte array in a row means that the file is not written at all, which differs from a
// file holding an empty list.
void StartupTest::libraries_present_are_counted_in_the_log_data()
{
    QTest::addColumn<QByteArray>("headings");
    QTest::addColumn<QByteArray>("history");
    QTest::addColumn<QStringList>("expected");

    // The rules have three and two elements, and both count. In the raw string "\\d" is JSON's
    // escape, so the loaded pattern reads ^\d+\.\d+.
    QTest::newRow("heading library with two rules")
        << QByteArray(R"([["^第.章", 1, "章"], ["^\\d+\\.\\d+", 2]])") << QByteArray()
        << QStringList{QStringLiteral("已加载 2 条标题正则规则")};
    // A library that is present but empty still logs its line, with 0. A missing one logs nothing,
    // as the row above shows for the history.
    QTest::newRow("empty heading library")
        << QByteArray("[]") << QByteArray()
        << QStringList{QStringLiteral("已加载 0 条标题正则规则")};
    // Headings are logged before history, and the status bar keeps the latest message, hence
    // expected.last() in the test.
    QTest::newRow("both files; the status bar shows the history line")
        << QByteArray(R"([["^第.章", 1, "章"]])")
        << QByteArray(
               R"([{"name": "a", "steps": [{"type": "heading_to_text"}], "timestamp": "2024-01-01 10:00:00"}])")
        << QStringList{QStringLiteral("已加载 1 条标题正则规则"),
                       QStringLiteral("已加载 1 个历史步骤")};
}

void StartupTest::libraries_present_are_counted_in_the_log()
{
    QFETCH(QByteArray, headings);
    QFETCH(QByteArray, history);
    QFETCH(QStringList, expected);
    AppFixture fixture;
    if (!headings.isEmpty()) {
        fixture.write_config(QStringLiteral("heading_regex_config.json"), headings);
    }
    if (!history.isEmpty()) {
        fixture.write_config(QStringLiteral("history_steps.json"), history);
    }
    fixture.start();

    // The messages are compared without the time that starts each log line, so the result does not
    // depend on the clock.
    QCOMPARE(fixture.log_messages(), expected);
    QCOMPARE(fixture.app().status_var->text(), expected.last());
    QVERIFY(fixture.dialogs().records.empty());
}

void StartupTest::damaged_libraries_show_an_error_box_and_log_nothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("heading library") << QStringLiteral("heading_regex_config.json")
                                     << QStringLiteral("加载标题正则规则时出错: ");
    QTest::newRow("history") << QStringLiteral("history_steps.json")
                             << QStringLiteral("加载历史步骤时出错: ");
}

void StartupTest::damaged_libraries_show_an_error_box_and_log_nothing()
{
    QFETCH(QString, file);
    QFETCH(QString, prefix);
    AppFixture fixture;
    // An opening bracket followed by bare words is not valid JSON, so parsing fails for either
    // file.
    fixture.write_config(file, "[ not json");
    fixture.start();

    const auto& records = fixture.dialogs().records;
    QCOMPARE(records.size(), std::size_t{1});
    QCOMPARE(records[0].kind, QStringLiteral("error"));
    QCOMPARE(records[0].title, QStringLiteral("错误"));
    // The text must be longer than the prefix: some detail of the error has to follow, but its
    // wording is left open.
    QVERIFY2(records[0].text.startsWith(prefix) && records[0].text.size() > prefix.size(),
             qPrintable(records[0].text));
    QVERIFY(fixture.app().history_steps.empty());
    // A library that failed to load must not also be announced as loaded, so no message may start
    // with the success prefix.
    for (const QString& message : fixture.log_messages()) {
        QVERIFY2(!message.startsWith(QStringLiteral("已加载")), qPrintable(message));
    }
}

void StartupTest::log_writes_time_and_message_and_scrolls_to_the_end()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    fixture.root().show();
    // Enough lines to overflow the log widget, so that there is something to scroll. They are
    // written before the capture starts and stay out of it.
    for (int i = 0; i < 200; ++i) {
        app.log(QStringLiteral("第 %1 行").arg(i));
    }
    StdoutCapture out;
    app.log(QStringLiteral("M"));
    // Lets pending events run before the scroll bar is read.
    QCoreApplication::processEvents();

    const QStringList lines = fixture.log_lines();
    // Standard output gets the very line the log shows, time included, plus a line feed. Calling
    // text() also ends the capture.
    QCOMPARE(QString::fromStdString(out.text()), lines.last() + QLatin1Char('\n'));
    // The 200 lines of the loop and the final "M".
    QCOMPARE(lines.size(), 201);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] M$"))
                 .match(lines.last())
                 .hasMatch(),
             qPrintable(lines.last()));
    QCOMPARE(app.status_var->text(), QStringLiteral("M"));
    QVERIFY(app.log_text->isReadOnly());
    const QScrollBar* bar = app.log_text->verticalScrollBar();
    // Without this check the next one could pass with both values at 0, in a log that does not
    // scroll.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

void StartupTest::closing_saves_folder_memory_as_loaded()
{
    // Declared before the fixture, so it is destroyed after it and the folder still exists when
    // the window closes.
    QTemporaryDir open_folder;
    AppFixture fixture;
    const QString open_path = open_folder.path() + QStringLiteral("/报告");
    QVERIFY(QDir().mkpath(open_path));
    // The output folder no longer exists, so it falls back to the Desktop.
    fixture.write_config(QStringLiteral("folder_config.json"),
                         QJsonDocument(QJsonObject{{QStringLiteral("last_open_folder"), open_path},
                                                   {QStringLiteral("last_output_folder"),
                                                    open_folder.path() + QStringLiteral("/gone")}})
                             .toJson());
    fixture.start();
    // The label shows the current folder, not the remembered one; the fallback to the Desktop is
    // seen only in last_output_folder, checked below.
    QCOMPARE(fixture.app().output_folder_label->text(),
             QStringLiteral("输出文件夹: ") + QDir::currentPath());

    fixture.root().show();
    QVERIFY(fixture.root().close());

    const QByteArray written = fixture.read_config(QStringLiteral("folder_config.json"));
    const QJsonObject object = QJsonDocument::fromJson(written).object();
    QCOMPARE(object.value(QStringLiteral("last_open_folder")).toString(), open_path);
    QCOMPARE(object.value(QStringLiteral("last_output_folder")).toString(),
             QString::fromStdString(fixture.app().last_output_folder));
    QVERIFY(fixture.app().last_output_folder.ends_with("Desktop"));
    QVERIFY2(written.contains(QStringLiteral("报告").toUtf8()), written.constData());
}

void StartupTest::closing_rewrites_damaged_folder_memory()
{
    AppFixture fixture;
    fixture.write_config(QStringLiteral("folder_config.json"), "{ damaged");
    // The capture has to begin before start(), because the loading error is printed during
    // start-up.
    StdoutCapture out;
    fixture.start();
    const QString printed = QString::fromStdString(out.text());
    QVERIFY2(printed.startsWith(QStringLiteral("加载文件夹配置时出错: ")) &&
                 printed.endsWith(QLatin1Char('\n')),
             qPrintable(printed));
    // This error goes to standard output only: neither the log nor a dialog box mentions it.
    QVERIFY(fixture.log_lines().isEmpty());
    QVERIFY(fixture.dialogs().records.empty());
    fixture.root().show();
    fixture.root().close();

    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(fixture.read_config(QStringLiteral("folder_config.json")), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // keys() returns the names sorted, so the order in the file does not matter. Both keys must be
    // there although nothing could be loaded.
    QCOMPARE(document.object().keys(), (QStringList{QStringLiteral("last_open_folder"),
                                                    QStringLiteral("last_output_folder")}));
}

void StartupTest::folder_memory_that_cannot_be_saved_is_reported_on_standard_output()
{
    AppFixture fixture;
    // A folder takes the name of the configuration file, so opening that path for writing fails.
    QVERIFY(QDir().mkpath(fixture.config_path(QStringLiteral("folder_config.json"))));
    fixture.start();
    fixture.root().show();
    // Started after start(), so that only what closing prints is captured and the prefix can be
    // expected at the very beginning.
    StdoutCapture out;
    fixture.root().close();
    const QString printed = QString::fromStdString(out.text());
    QVERIFY2(printed.startsWith(QStringLiteral("保存文件夹配置时出错: ")), qPrintable(printed));
    QVERIFY(fixture.dialogs().records.empty());
}

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
