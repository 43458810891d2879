// The button "开始处理": checks, question, output folder, the run and its box.
#include "app_fixture.h"

#include "model/step.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using vellumora::model::Step;
using vellumora::testing::AppFixture;

namespace {

QString shared_corpus_document()
{
    const QDir corpus(QStringLiteral(VELLUMORA_SHARED_DIR "/corpus/public"));
    const QStringList documents =
        corpus.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    return documents.isEmpty() ? QString() : corpus.filePath(documents.first());
}

}  // namespace

class ProcessFilesTest : public QObject {
    Q_OBJECT

private slots:
    void missing_documents_or_steps_warn_data();
    void missing_documents_or_steps_warn();
    void answering_no_logs_and_creates_nothing();
    void deep_output_folder_is_created_before_the_first_document();
    void output_folder_that_cannot_be_created_stops_the_run_data();
    void output_folder_that_cannot_be_created_stops_the_run();
    void a_real_document_is_processed();
    void clicks_during_a_run_have_no_effect();
};

void ProcessFilesTest::missing_documents_or_steps_warn_data()
{
    QTest::addColumn<bool>("with_files");
    QTest::addColumn<bool>("with_steps");
    QTest::addColumn<QString>("warning");
    QTest::newRow("neither: only the documents warning")
        << false << false << QStringLiteral("请先选择要处理的文件");
    QTest::newRow("steps only") << false << true << QStringLiteral("请先选择要处理的文件");
    QTest::newRow("documents only") << true << false << QStringLiteral("请先添加处理步骤");
}

void ProcessFilesTest::missing_documents_or_steps_warn()
{
    QFETCH(bool, with_files);
    QFETCH(bool, with_steps);
    QFETCH(QString, warning);
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    if (with_files) {
        app.selected_files = {"/nowhere/a.docx"};
    }
    if (with_steps) {
        app.steps = {Step::heading_to_text()};
    }

    QTest::mouseClick(fixture.button(QStringLiteral("开始处理")), Qt::LeftButton);

    QCOMPARE(fixture.dialog_texts(), QStringList{QStringLiteral("warning|警告|") + warning});
    QVERIFY(fixture.log_lines().isEmpty());
}

void ProcessFilesTest::answering_no_logs_and_creates_nothing()
{
    QTemporaryDir work;
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.selected_files = {"/nowhere/a.docx", "/nowhere/b.docx"};
    app.steps = {Step::heading_to_text()};
    app.output_folder = (work.path() + QStringLiteral("/out")).toStdString();
    fixture.dialogs().yes_no_answers = {false};

    app.process_files();

    QCOMPARE(fixture.dialog_texts(),
             QStringList{QStringLiteral("ask_yes_no|确认|确定要处理 2 个文件吗？")});
    QVERIFY(fixture.log_lines().isEmpty());
    QVERIFY(!QFileInfo::exists(work.path() + QStringLiteral("/out")));
}

void ProcessFilesTest::deep_output_folder_is_created_before_the_first_document()
{
    QTemporaryDir work;
    const QString output = work.path() + QStringLiteral("/一/二/三");
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.selected_files = {(work.path() + QStringLiteral("/missing.docx")).toStdString()};
    app.steps = {Step::heading_to_text()};
    app.output_folder = output.toStdString();
    fixture.dialogs().yes_no_answers = {true};

    app.process_files();

    QVERIFY(QFileInfo(output).isDir());
    QCOMPARE(QDir(output).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
    const QStringList messages = fixture.log_messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0], QStringLiteral("开始处理文件: missing.docx"));
    QVERIFY2(messages[1].startsWith(QStringLiteral("处理文件 missing.docx 时出错: ")),
             qPrintable(messages[1]));
    QCOMPARE(fixture.dialog_texts(),
             (QStringList{QStringLiteral("ask_yes_no|确认|确定要处理 1 个文件吗？"),
                          QStringLiteral("information|完成|文件处理完成！")}));
}

void ProcessFilesTest::output_folder_that_cannot_be_created_stops_the_run_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("below a regular file") << QStringLiteral("blocker/sub");
    QTest::newRow("a regular file itself") << QStringLiteral("blocker");
}

void ProcessFilesTest::output_folder_that_cannot_be_created_stops_the_run()
{
    QFETCH(QString, relative);
    QTemporaryDir work;
    QFile blocker(work.path() + QStringLiteral("/blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.selected_files = {(work.path() + QStringLiteral("/missing.docx")).toStdString()};
    app.steps = {Step::heading_to_text()};
    app.output_folder = (work.path() + QLatin1Char('/') + relative).toStdString();
    fixture.dialogs().yes_no_answers = {true};

    app.process_files();

    const auto& records = fixture.dialogs().records;
    QCOMPARE(records.size(), std::size_t{2});
    QCOMPARE(records[1].kind, QStringLiteral("error"));
    QCOMPARE(records[1].title, QStringLiteral("错误"));
    QVERIFY2(records[1].text.startsWith(QStringLiteral("创建输出文件夹失败: ")),
             qPrintable(records[1].text));
    QVERIFY(fixture.log_lines().isEmpty());
}

void ProcessFilesTest::a_real_document_is_processed()
{
    const QString document = shared_corpus_document();
    if (document.isEmpty()) {
        QSKIP("shared corpus not present: no .docx in ../shared/corpus/public");
    }
    QTemporaryDir work;
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.selected_files = {document.toStdString()};
    app.steps = {Step::heading_to_text()};
    app.output_folder = work.path().toStdString();
    fixture.dialogs().yes_no_answers = {true};

    app.process_files();

    const QFileInfo input(document);
    const QString name = input.fileName();
    QCOMPARE(fixture.log_messages(), (QStringList{QStringLiteral("开始处理文件: ") + name,
                                                  QStringLiteral("  -> 步骤 1 (标题转正文) 完成"),
                                                  name + QStringLiteral(" 处理成功")}));
    QVERIFY(QFileInfo::exists(work.path() + QLatin1Char('/') + input.completeBaseName() +
                              QStringLiteral("_processed.docx")));
    QCOMPARE(app.status_var->text(), name + QStringLiteral(" 处理成功"));
}

void ProcessFilesTest::clicks_during_a_run_have_no_effect()
{
    QTemporaryDir work;
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    fixture.root().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));
    app.selected_files = {(work.path() + QStringLiteral("/a.docx")).toStdString(),
                          (work.path() + QStringLiteral("/b.docx")).toStdString()};
    app.steps = {Step::heading_to_text()};
    app.output_folder = work.path().toStdString();
    fixture.dialogs().yes_no_answers = {true};
    QPushButton* delete_button = fixture.button(QStringLiteral("删除选中步骤"));
    const auto click_later = [&] {
        const QPointF inside(5, 5);
        const QPointF global = delete_button->mapToGlobal(inside);
        QCoreApplication::postEvent(
            delete_button, new QMouseEvent(QEvent::MouseButtonPress, inside, global, Qt::LeftButton,
                                           Qt::LeftButton, {}));
        QCoreApplication::postEvent(delete_button,
                                    new QMouseEvent(QEvent::MouseButtonRelease, inside, global,
                                                    Qt::LeftButton, Qt::NoButton, {}));
    };

    // A click that arrives while the run goes on is dropped, not postponed.
    click_later();
    app.process_files();
    QCoreApplication::processEvents();
    QCOMPARE(fixture.dialog_texts(),
             (QStringList{QStringLiteral("ask_yes_no|确认|确定要处理 2 个文件吗？"),
                          QStringLiteral("information|完成|文件处理完成！")}));

    // The same click outside a run reaches the button.
    click_later();
    QCoreApplication::processEvents();
    QCOMPARE(fixture.dialogs().records.back().text, QStringLiteral("请先选择要删除的步骤"));
}

QTEST_MAIN(ProcessFilesTest)
#include "process_files_test.moc"
