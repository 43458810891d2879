// The button "开始处理": checks, question, output folder, the run and its box.
#include "app_fixture.h"

#include "dialogs/preview/preview_dialog.h"
#include "model/step.h"
#include "model/step_types.h"
#include "platform/paths.h"
#include "processing/batch_job.h"
#include "processing/recording_observer.h"
#include "support/docx_fixture.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using vellumora::model::Step;
using vellumora::model::StepType;
using vellumora::testing::AppFixture;

namespace {
namespace processing = vellumora::processing;

// Picks the first document by name, so repeated runs use the same one. The result is empty when
// the folder is absent or holds no .docx, and the caller then skips its test.
QString shared_corpus_document()
{
    const QDir corpus(QStringLiteral(VELLUMORA_SHARED_DIR "/corpus/public"));
    const QStringList documents =
        corpus.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    return documents.isEmpty() ? QString() : corpus.filePath(documents.first());
}

// `count` documents of `paragraphs` paragraphs each, a heading among them.
std::vector<std::string> generated_documents(const QTemporaryDir& work, int count, int paragraphs)
{
    // The single heading gives the heading step exactly one change in each document.
    std::string body =
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>第一章 总则</w:t></w:r></w:p>";
    // Every paragraph has "公司" twice, once in a bold run and once in a plain one. Five paragraphs
    // therefore give ten replacements, the number the preview test expects.
    for (int i = 0; i < paragraphs; ++i) {
        body += "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>本公司第" + std::to_string(i) +
                "条规定</w:t></w:r><w:r><w:t>, 公司依法经营。</w:t></w:r></w:p>";
    }
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        // Padding to three digits makes the order by name equal to the order by number: doc_002
        // comes before doc_010.
        const QString path = work.path() + QStringLiteral("/doc_%1.docx").arg(i, 3, 10, QLatin1Char('0'));
        vellumora::testing::write_docx(vellumora::platform::path_from_utf8(path.toStdString()), body);
        files.push_back(path.toStdString());
    }
    return files;
}

// The first step changes the heading and the second replaces "公司" by "集团" in the text, so both
// steps have work in every generated document.
std::vector<Step> run_steps()
{
    return {Step::heading_to_text(),
            Step::with_rules(StepType::regex_replace,
                             vellumora::model::Json::parse(R"([["公司", "集团", ""]])"))};
}

// The log lines of the same run in one thread, writing into "one" of `work`.
QStringList one_thread_run(const QTemporaryDir& work, const std::vector<std::string>& files,
                           const std::vector<Step>& steps)
{
    // A folder of its own keeps these results apart from those in "out", so that a test can
    // compare the two folders file by file.
    QDir(work.path()).mkdir(QStringLiteral("one"));
    vellumora::testing::RecordingObserver observer;
    processing::BatchJob(files, steps, (work.path() + QStringLiteral("/one")).toStdString(), 1)
        .run(observer);
    QStringList lines;
    for (const std::string& line : observer.lines) {
        lines << QString::fromStdString(line);
    }
    return lines;
}

// The window set to run `steps` over `files` into "out" of `work`; returns
// that folder.
QString prepare_run(AppFixture& fixture, const QTemporaryDir& work,
                    std::vector<std::string> files, std::vector<Step> steps = run_steps())
{
    // Sets the fields of the window directly instead of going through the choosers, so no dialog
    // request is recorded. The output folder is only named here, not created, and the preview test
    // relies on that.
    auto& app = fixture.app();
    app.selected_files = std::move(files);
    app.steps = std::move(steps);
    const QString output = work.path() + QStringLiteral("/out");
    app.output_folder = output.toStdString();
    return output;
}

}  // namespace

// Answers to questions are scripted before the run is started, because an unscripted question
// counts as "no". A run goes on in the background after process_files() returns, so results are
// checked only after wait_for_run().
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
    void a_run_in_the_background_logs_as_one_thread_does();
    void stop_finishes_the_documents_in_progress();
    void closing_during_a_run_asks_to_stop();
    void preview_shows_what_a_run_would_change();
    void preview_marks_replaced_and_styled_text_apart();
};

// The rows fix the order of the checks: documents first, then steps. With both absent only the
// first warning may appear, not one after the other.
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
        // The file does not have to exist, since the warning about the steps is expected before
        // any document is logged.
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
    // The folder may be created only after a "yes", so a refused run leaves nothing behind on the
    // disk.
    QVERIFY(!QFileInfo::exists(work.path() + QStringLiteral("/out")));
}

void ProcessFilesTest::deep_output_folder_is_created_before_the_first_document()
{
    QTemporaryDir work;
    const QString output = work.path() + QStringLiteral("/一/二/三");
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    // The document is absent on purpose. Its processing fails and writes no result, so the folder
    // can only come from the preparation of the run.
    app.selected_files = {(work.path() + QStringLiteral("/missing.docx")).toStdString()};
    app.steps = {Step::heading_to_text()};
    app.output_folder = output.toStdString();
    fixture.dialogs().yes_no_answers = {true};

    app.process_files();
    fixture.wait_for_run();

    QVERIFY(QFileInfo(output).isDir());
    // The failed document must not leave a partial or temporary file either.
    QCOMPARE(QDir(output).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
    const QStringList messages = fixture.log_messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0], QStringLiteral("开始处理文件: missing.docx"));
    QVERIFY2(messages[1].startsWith(QStringLiteral("处理文件 missing.docx 时出错: ")),
             qPrintable(messages[1]));
    // One failure is enough to turn the closing box from an information into a warning that points
    // to the log.
    QCOMPARE(fixture.dialog_texts(),
             (QStringList{QStringLiteral("ask_yes_no|确认|确定要处理 1 个文件吗？"),
                          QStringLiteral("warning|完成|处理完成: 成功 0 个, 失败 1 个\n"
                                         "失败的原因见处理日志。")}));
}

// Both paths are blocked by a regular file, once as the parent and once as the target itself. This
// fails whatever rights the user has, which a folder without write permission would not do for an
// administrator.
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
    // Opening for writing creates the file, and its content does not matter.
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

    // There is no wait_for_run() here, because the error has to appear before a run begins. The
    // first record is the question, the second the error.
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
    fixture.wait_for_run();

    const QFileInfo input(document);
    const QString name = input.fileName();
    const QStringList messages = fixture.log_messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[0], QStringLiteral("开始处理文件: ") + name);
    // Only the beginning is compared, since the number of converted headings depends on the
    // document found.
    QVERIFY2(messages[1].startsWith(QStringLiteral("  -> 步骤 1 (标题转正文) 完成: 转为正文 ")),
             qPrintable(messages[1]));
    QCOMPARE(messages[2], name + QStringLiteral(" 处理成功"));
    // completeBaseName() drops only the last suffix, so "a.b.docx" is expected as
    // "a.b_processed.docx".
    QVERIFY(QFileInfo::exists(work.path() + QLatin1Char('/') + input.completeBaseName() +
                              QStringLiteral("_processed.docx")));
    QVERIFY2(app.status_var->text().startsWith(QStringLiteral("处理完成: 成功 1 个, 失败 0 个, 用时 ")),
             qPrintable(app.status_var->text()));
}

void ProcessFilesTest::a_run_in_the_background_logs_as_one_thread_does()
{
    QTemporaryDir work;
    const std::vector<std::string> files = generated_documents(work, 40, 300);
    const std::vector<Step> steps = run_steps();
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    prepare_run(fixture, work, files, steps);
    fixture.dialogs().yes_no_answers = {true};
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // The timer ticks in the thread of the window. A run that blocked this thread would leave the
    // counter at 0, which is what the check after the wait looks for.
    timer.start(1);
    // Remembers how much was logged before the run, so that the comparison below takes only the
    // lines of the run itself.
    const int before = fixture.log_lines().size();

    QTest::mouseClick(fixture.button(QStringLiteral("开始处理")), Qt::LeftButton);

    // The click returns while the documents are still being processed, so the state during a run
    // can be checked here without waiting.
    QVERIFY(app.run_in_progress());
    QCOMPARE(app.start_button->text(), QStringLiteral("停止处理"));
    const auto spoken = [&] {
        return QAccessible::queryAccessibleInterface(app.start_button)->text(QAccessible::Name);
    };
    QCOMPARE(spoken(), QStringLiteral("停止处理"));
    // These buttons are locked for the length of the run. The start button is not among them,
    // because it serves as the stop button meanwhile.
    for (const char* locked : {"选择Word文档", "选择输出文件夹", "配置处理步骤", "加载历史步骤",
                               "删除选中步骤", "上移", "下移", "设置"}) {
        QVERIFY2(!fixture.button(QString::fromUtf8(locked))->isEnabled(), locked);
    }
    fixture.wait_for_run();
    QVERIFY2(ticks > 0, "the event loop stood still during the run");
    QCOMPARE(app.progress_bar->value(), 40);
    QCOMPARE(app.progress_bar->maximum(), 40);
    QCOMPARE(app.start_button->text(), QStringLiteral("开始处理"));
    QVERIFY(fixture.button(QStringLiteral("删除选中步骤"))->isEnabled());
    QCOMPARE(fixture.dialog_texts().last(),
             QStringLiteral("information|完成|处理完成: 成功 40 个, 失败 0 个"));

    // The lists are compared line by line, so the order counts too. Documents may finish in any
    // order in the background, but their lines have to appear as if they had been processed one
    // after the other.
    QCOMPARE(fixture.log_messages().mid(before), one_thread_run(work, files, steps));
    QCOMPARE(spoken(), QStringLiteral("开始处理"));

    // A new choice of documents leaves no count of the run before.
    app.choose_documents({QString::fromStdString(files.front())});
    QVERIFY(!app.progress_bar->isVisible());
    QCOMPARE(app.status_var->text(), QStringLiteral("已选择 1 个文件"));
}

void ProcessFilesTest::stop_finishes_the_documents_in_progress()
{
    QTemporaryDir work;
    // 3000 paragraphs for each document make the run long enough for the stop to arrive before the
    // last one.
    const std::vector<std::string> files = generated_documents(work, 40, 3000);
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    const QString output = prepare_run(fixture, work, files);
    fixture.dialogs().yes_no_answers = {true};
    // Presses stop from inside the progress signal, as soon as two documents are done. The check
    // of the caption matters because the same button starts a run when it does not say "停止处理".
    QObject::connect(app.progress_bar, &QProgressBar::valueChanged, [&](int done) {
        if (done >= 2 && app.start_button->text() == QStringLiteral("停止处理")) {
            QTest::mouseClick(app.start_button, Qt::LeftButton);
        }
    });

    app.process_files();
    fixture.wait_for_run();

    const QStringList outputs = QDir(output).entryList(QDir::Files);
    const auto done = static_cast<int>(outputs.size());
    // How many documents finish depends on timing, so only the limits are fixed: at least the two
    // that triggered the stop, and fewer than all 40.
    QVERIFY2(done >= 2 && done < 40, qPrintable(outputs.join(u',')));
    // A stop must not leave half-written files. Each file in the folder has to carry the final
    // name and open as a document with content.
    for (const QString& name : outputs) {
        QVERIFY2(name.endsWith(QStringLiteral("_processed.docx")), qPrintable(name));
        QVERIFY(!vellumora::testing::read_part(
                     vellumora::platform::path_from_utf8((output + u'/' + name).toStdString()),
                     "word/document.xml")
                     .empty());
    }
    // The counts have to add up to 40: with 5 files written the text says 5 succeeded, 0 failed
    // and 35 not processed. The log and the closing box both show it.
    const QString summary =
        QStringLiteral("处理已停止: 成功 %1 个, 失败 0 个, 未处理 %2 个").arg(done).arg(40 - done);
    QCOMPARE(fixture.log_messages().last(), summary);
    QCOMPARE(fixture.dialog_texts().last(), QStringLiteral("information|已停止|") + summary);
}

void ProcessFilesTest::closing_during_a_run_asks_to_stop()
{
    QTemporaryDir work;
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    fixture.root().show();
    prepare_run(fixture, work, generated_documents(work, 20, 3000));
    // The first answer starts the run, the second refuses the first attempt to close, and the
    // third agrees to the second attempt.
    fixture.dialogs().yes_no_answers = {true, false, true};

    app.process_files();
    QVERIFY(!fixture.root().close());
    QVERIFY(app.run_in_progress());
    // Even after "yes" close() returns false, since the documents in progress are finished first.
    // The window stays visible until then and goes away by itself at the end of the run.
    QVERIFY(!fixture.root().close());
    QVERIFY(fixture.root().isVisible());
    fixture.wait_for_run();

    QVERIFY(!fixture.root().isVisible());
    const QString question = QStringLiteral(
        "ask_yes_no|确认|正在处理文件。停止处理并关闭窗口吗？\n处理中的文件会先完成。");
    // The first entry is the question that started the run, so it is left out. The two attempts to
    // close must ask the same question.
    QCOMPARE(fixture.dialog_texts().mid(1), (QStringList{question, question}));
    QVERIFY(fixture.log_messages().last().startsWith(QStringLiteral("处理已停止: ")));
}

void ProcessFilesTest::preview_shows_what_a_run_would_change()
{
    QTemporaryDir work;
    const std::vector<std::string> files = generated_documents(work, 3, 5);
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    const QString output = prepare_run(fixture, work, files);

    QTest::mouseClick(fixture.button(QStringLiteral("预览")), Qt::LeftButton);
    fixture.wait_for_run();

    vellumora::dialogs::PreviewDialog* preview = app.preview_dialog();
    QVERIFY(preview != nullptr);
    // The preview calculates the changes without writing, so not even the output folder may exist
    // afterwards.
    QVERIFY(!QFileInfo::exists(output));
    QTableWidget* table = preview->table();
    QCOMPARE(table->rowCount(), 3);
    // The first two columns hold the output name and the state, and the steps follow. Step 2 is
    // therefore in column 3.
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("步骤 2 (正则查找与替换)"));
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(table->item(row, 0)->text(), QStringLiteral("doc_%1_processed.docx").arg(row, 3, 10, QLatin1Char('0')));
        QCOMPARE(table->item(row, 1)->text(), QStringLiteral("可处理"));
        QCOMPARE(table->item(row, 2)->text(), QStringLiteral("1"));
        // "本公司第i条规定, 公司依法经营。" in each of five paragraphs.
        QCOMPARE(table->item(row, 3)->text(), QStringLiteral("10"));
    }
    const QString changes = preview->changes_view()->toPlainText();
    QVERIFY2(changes.contains(QStringLiteral("本公司第0条规定, 公司依法经营。\n→ 本集团第0条规定, 集团依法经营。")),
             qPrintable(changes));
    QVERIFY(preview->changes_view()->toHtml().contains(QStringLiteral("#ffe066")));
    QCOMPARE(preview->legend()->text().count(QStringLiteral("background-color")), 2);
    QCOMPARE(fixture.dialog_texts(), QStringList{});

    // "开始处理" from the preview runs for real, as the main window does.
    fixture.dialogs().yes_no_answers = {true};
    // The main window has a button with the same caption, so the search is limited to the children
    // of the preview.
    QPushButton* start = nullptr;
    for (QPushButton* button : preview->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("开始处理")) {
            start = button;
        }
    }
    QVERIFY(start != nullptr);
    QTest::mouseClick(start, Qt::LeftButton);
    fixture.wait_for_run();
    // Writes the reference results into "one". Equal name lists and then equal bytes show that the
    // run started from the preview gives the same files as a plain run in one thread.
    one_thread_run(work, files, run_steps());
    const QStringList written = QDir(output).entryList(QDir::Files);
    QCOMPARE(written, QDir(work.path() + QStringLiteral("/one")).entryList(QDir::Files));
    for (const QString& name : written) {
        QFile a(output + u'/' + name);
        QFile b(work.path() + QStringLiteral("/one/") + name);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }
}

// The ranges are byte offsets into the UTF-8 text after the change, with the end excluded. Each
// character here takes three bytes, so 0 to 3 is "丙" and 6 to 12 is "乙方". The "方" at 3 to 6 lies
// in neither range and must stay unmarked.
void ProcessFilesTest::preview_marks_replaced_and_styled_text_apart()
{
    // "甲方乙方": "甲" replaced by "丙", "乙方" styled.
    processing::ParagraphChange change{"甲方乙方", "丙方乙方", {{0, 3}}, {{6, 12}}};
    const QString html = vellumora::dialogs::change_html(change);
    QVERIFY2(html.contains(QStringLiteral("<span style=\"background-color:#ffe066\">丙</span>方"
                                          "<span style=\"background-color:#a5d8ff\">乙方</span>")),
             qPrintable(html));
}

QTEST_MAIN(ProcessFilesTest)
#include "process_files_test.moc"
