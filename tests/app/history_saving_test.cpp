// "保存为历史步骤": the name question, the new entry, the history file.
#include "app_fixture.h"

#include "dialogs/name_input_dialog.h"
#include "model/step.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

using vellumora::dialogs::NameInputDialog;
using vellumora::model::Step;
using vellumora::testing::AppFixture;

// Most tests put steps straight into the program, queue an answer to the name question and then
// compare the dialogs, the history in memory and the file on disk. The last one drives the real
// name dialog without the program.
class HistorySavingTest : public QObject {
    Q_OBJECT

private slots:
    void empty_step_list_warns_without_asking();
    // Qt Test calls the slot with the _data suffix first and then runs the test of the same name
    // once per row.
    void cancelled_or_blank_name_changes_nothing_data();
    void cancelled_or_blank_name_changes_nothing();
    void saved_entry_is_a_copy_written_at_once();
    void default_name_counts_the_entries_read_at_start_up();
    void failed_write_reports_and_keeps_the_entry();
    void name_dialog_is_centred_and_trims_its_text();
};

void HistorySavingTest::empty_step_list_warns_without_asking()
{
    AppFixture fixture;
    fixture.start();
    QTest::mouseClick(fixture.button(QStringLiteral("保存为历史步骤")), Qt::LeftButton);
    // The warning is the whole list of dialogs, so the name question was not asked.
    QCOMPARE(fixture.dialog_texts(),
             QStringList{QStringLiteral("warning|警告|当前没有配置任何步骤")});
    QVERIFY(fixture.app().history_steps.empty());
}

void HistorySavingTest::cancelled_or_blank_name_changes_nothing_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("cancelled") << true;
    QTest::newRow("only white space") << false;
}

void HistorySavingTest::cancelled_or_blank_name_changes_nothing()
{
    QFETCH(bool, cancelled);
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    // At least one step is needed to get as far as the name question.
    app.steps = {Step::heading_to_text()};
    // No value stands for a cancelled question, a value of white space for a name that is blank
    // once trimmed.
    fixture.dialogs().string_answers = {
        cancelled ? std::nullopt : std::optional<QString>(QStringLiteral("  \t "))};

    app.save_steps_as_history();

    // The question is the one dialog in both cases: a blank name is dropped as quietly as a
    // cancelled one.
    QCOMPARE(fixture.dialogs().records.size(), std::size_t{1});
    QVERIFY(app.history_steps.empty());
    QVERIFY(fixture.log_lines().isEmpty());
    QVERIFY(!QFile::exists(fixture.config_path(QStringLiteral("history_steps.json"))));
}

void HistorySavingTest::saved_entry_is_a_copy_written_at_once()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.steps = {Step::heading_to_text(), Step::set_font("黑体")};
    // The steps were assigned directly, so the tree must be refreshed before its first row can be
    // selected further down.
    app.update_steps_tree();
    // The outer spaces must go and the inner one must stay.
    fixture.dialogs().string_answers = {QStringLiteral("  我的 步骤  ")};

    QTest::mouseClick(fixture.button(QStringLiteral("保存为历史步骤")), Qt::LeftButton);

    // With no history yet the suggested name ends in 1, the number of entries plus one.
    QCOMPARE(fixture.dialog_texts(),
             (QStringList{QStringLiteral(
                              "ask_string_with_width|保存历史步骤|请输入历史步骤名称:|历史步骤_1"),
                          QStringLiteral("information|成功|已保存历史步骤: 我的 步骤")}));
    QCOMPARE(fixture.log_messages(), QStringList{QStringLiteral("已保存历史步骤: 我的 步骤")});

    // Deleting a step afterwards leaves the entry as it was saved.
    app.steps_tree->topLevelItem(0)->setSelected(true);
    // Deletes the step whose row is selected in the tree.
    app.delete_step();
    QCOMPARE(app.steps.size(), std::size_t{1});

    // Read after the deletion, so the two steps found below show that the saved entry did not
    // follow the program's list down to one.
    const QByteArray written = fixture.read_config(QStringLiteral("history_steps.json"));
    QVERIFY2(written.contains(QStringLiteral("我的 步骤").toUtf8()), written.constData());
    const QJsonArray entries = QJsonDocument::fromJson(written).array();
    QCOMPARE(entries.size(), 1);
    const QJsonObject entry = entries[0].toObject();
    QCOMPARE(entry.value(QStringLiteral("name")).toString(), QStringLiteral("我的 步骤"));
    QCOMPARE(entry.value(QStringLiteral("steps")).toArray().size(), 2);
    const QString timestamp = entry.value(QStringLiteral("timestamp")).toString();
    // 19 characters for a time such as 2024-01-01 10:00:00, and 26 when a point and six digits of
    // microseconds follow.
    QVERIFY2(timestamp.size() == 19 || timestamp.size() == 26, qPrintable(timestamp));
}

void HistorySavingTest::default_name_counts_the_entries_read_at_start_up()
{
    AppFixture fixture;
    QJsonArray entries;
    for (int i = 1; i <= 4; ++i) {
        // All four entries already bear the name 历史步骤_5, so the test can tell counting from
        // looking for a free name: 4 + 1 gives 5 again, although it is taken.
        entries.append(
            QJsonObject{{QStringLiteral("name"), QStringLiteral("历史步骤_5")},
                        {QStringLiteral("steps"), QJsonArray{}},
                        {QStringLiteral("timestamp"), QStringLiteral("2024-01-01 10:00:00")}});
    }
    // Must come before start(), which reads the history.
    fixture.write_config(QStringLiteral("history_steps.json"), QJsonDocument(entries).toJson());
    fixture.start();
    auto& app = fixture.app();
    app.steps = {Step::heading_to_text()};
    fixture.dialogs().string_answers = {QStringLiteral("新的")};

    app.save_steps_as_history();

    QCOMPARE(fixture.dialogs().records.at(0).text,
             QStringLiteral("请输入历史步骤名称:|历史步骤_5"));
    // The four entries read from the file are kept, in memory and on disk, and the new one joins
    // them.
    QCOMPARE(app.history_steps.size(), std::size_t{5});
    QCOMPARE(QJsonDocument::fromJson(fixture.read_config(QStringLiteral("history_steps.json")))
                 .array()
                 .size(),
             5);
}

void HistorySavingTest::failed_write_reports_and_keeps_the_entry()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    // A folder where the file should be: the write cannot replace it.
    QVERIFY(QDir().mkpath(fixture.config_path(QStringLiteral("history_steps.json"))));
    app.steps = {Step::heading_to_text()};
    fixture.dialogs().string_answers = {QStringLiteral("甲")};

    app.save_steps_as_history();

    const auto& records = fixture.dialogs().records;
    // The name question, the error and the closing message, in this order. The failed write does
    // not take the entry out of memory.
    QCOMPARE(records.size(), std::size_t{3});
    QCOMPARE(records[1].kind, QStringLiteral("error"));
    QCOMPARE(records[1].title, QStringLiteral("错误"));
    // Only the beginning is compared, because the rest gives the reason for the failure.
    QVERIFY2(records[1].text.startsWith(QStringLiteral("保存历史步骤时出错: ")),
             qPrintable(records[1].text));
    QCOMPARE(records[2].text, QStringLiteral("已保存历史步骤: 甲"));
    QCOMPARE(app.history_steps.size(), std::size_t{1});
}

void HistorySavingTest::name_dialog_is_centred_and_trims_its_text()
{
    QWidget owner;
    const QSize screen = owner.screen()->geometry().size();
    NameInputDialog dialog(&owner, QStringLiteral("保存历史步骤"),
                           QStringLiteral("请输入历史步骤名称:"), QStringLiteral("历史步骤_1"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("保存历史步骤"));
    // Half of 400 × 150 is taken off the middle of the screen: on 1920 × 1080 the corner is at
    // (760, 465).
    QCOMPARE(dialog.pos(), QPoint(screen.width() / 2 - 200, screen.height() / 2 - 75));
    QCOMPARE(dialog.size(), QSize(400, 150));
    QCOMPARE(dialog.entry()->text(), QStringLiteral("历史步骤_1"));

    dialog.show();
    // The focus is settled only once the window is really shown, so the check on it has to wait.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.entry());
    dialog.entry()->setText(QStringLiteral("  a b  "));
    // Return in the entry accepts the dialog; value() then gives the text without its outer
    // spaces.
    QTest::keyClick(dialog.entry(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.value(), QStringLiteral("a b"));

    // The same dialog is shown again, so Escape has to replace the accepted result of the first
    // round.
    dialog.show();
    QTest::keyClick(dialog.entry(), Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(HistorySavingTest)
#include "history_saving_test.moc"
