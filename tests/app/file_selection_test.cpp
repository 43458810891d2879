// Choosing documents and the output folder, and the list of chosen documents.
#include "app_fixture.h"

#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using vellumora::testing::AppFixture;

namespace {

// Parses the file afresh on each call, so a test sees what is on disk and not what the program
// holds in memory. A missing or unreadable file gives an empty object, whose values read as empty
// strings.
QJsonObject folder_memory(const AppFixture& fixture)
{
    return QJsonDocument::fromJson(fixture.read_config(QStringLiteral("folder_config.json")))
        .object();
}

// Creates an empty file, making its parent folders first because QFile does not create them. A
// failing QVERIFY marks the test as failed but returns from this helper only, so the calling test
// runs on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Drags the paths onto the main window and drops them, as a file manager does.
bool drop_on(QMainWindow& root, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData data;
    data.setUrls(urls);
    const QPointF middle(root.width() / 2.0, root.height() / 2.0);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&root, &enter);
    // A window that refuses the drag is not offered the drop, so the second event must not be
    // sent.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&root, &drop);
    return drop.isAccepted();
}

// Converts the program's UTF-8 paths so that they can be compared with, and printed as, Qt string
// lists.
QStringList as_qt(const std::vector<std::string>& paths)
{
    QStringList list;
    for (const std::string& path : paths) {
        list.append(QString::fromStdString(path));
    }
    return list;
}

}  // namespace

// Each test starts its own program on a fresh folder, so no choice or remembered folder carries
// over. Answers for the file and folder dialogs are queued in the recording dialogs beforehand,
// which lets a click on a button run through without a person.
class FileSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void choosing_documents_replaces_the_list_and_saves_at_once();
    void cancelled_document_choice_changes_nothing();
    void documents_on_the_command_line_are_chosen_as_absolute_paths();
    void choosing_the_output_folder_updates_label_and_memory();
    void cancelled_folder_choice_changes_nothing();
    void file_list_dialog_is_centred_and_shows_every_path();
    void dropped_files_and_folders_join_the_choice();
    void file_list_removes_the_selected_documents();
};

void FileSelectionTest::choosing_documents_replaces_the_list_and_saves_at_once()
{
    QTemporaryDir documents;
    // Neither folder is created on disk: the scripted paths are taken as they are given.
    const QString first_folder = documents.path() + QStringLiteral("/第一批");
    const QString second_folder = documents.path() + QStringLiteral("/第二批");
    AppFixture fixture;
    fixture.start();
    // Read before the first click, because choosing documents overwrites it; it is compared below
    // with the folder the first dialog was opened in.
    const QString desktop = QString::fromStdString(fixture.app().last_open_folder);
    auto& dialogs = fixture.dialogs();
    QStringList five;
    for (int i = 1; i <= 5; ++i) {
        five.append(first_folder + QStringLiteral("/报告%1.docx").arg(i));
    }
    // The three lie in different folders so that the check on the remembered folder can tell which
    // document decides it: the first one, in 第二批, and not the last.
    const QStringList three{second_folder + QStringLiteral("/a.docx"),
                            second_folder + QStringLiteral("/b.txt"),
                            documents.path() + QStringLiteral("/c.docx")};
    // The answers are used in order, five paths for the first click and three for the second.
    dialogs.file_answers = {five, three};

    QTest::mouseClick(fixture.button(QStringLiteral("选择Word文档")), Qt::LeftButton);
    QCOMPARE(as_qt(fixture.app().selected_files), five);
    QCOMPARE(folder_memory(fixture).value(QStringLiteral("last_open_folder")).toString(),
             first_folder);

    QTest::mouseClick(fixture.button(QStringLiteral("选择Word文档")), Qt::LeftButton);
    QCOMPARE(as_qt(fixture.app().selected_files), three);
    QCOMPARE(fixture.app().file_count_label->text(), QStringLiteral("已选择 3 个文件"));
    QCOMPARE(fixture.log_messages(),
             (QStringList{QStringLiteral("已选择 5 个文件"), QStringLiteral("已选择 3 个文件")}));
    // Saved at once, before the window is closed; Chinese stays as it is.
    QCOMPARE(folder_memory(fixture).value(QStringLiteral("last_open_folder")).toString(),
             second_folder);
    QVERIFY(fixture.read_config(QStringLiteral("folder_config.json"))
                .contains(QStringLiteral("第二批").toUtf8()));

    // For a file choice the record's text is the folder the dialog starts in. The second dialog
    // starts in the first batch's folder, which shows that the first choice was remembered within
    // the same session.
    const auto& records = dialogs.records;
    QCOMPARE(records.size(), std::size_t{2});
    QCOMPARE(records[0].kind, QStringLiteral("choose_files"));
    QCOMPARE(records[0].title, QStringLiteral("选择Word文档"));
    QCOMPARE(records[0].text, desktop);
    QCOMPARE(records[0].filters,
             (QStringList{QStringLiteral("Word文档 (*.docx)"), QStringLiteral("所有文件 (*.*)")}));
    QCOMPARE(records[1].text, first_folder);
}

void FileSelectionTest::cancelled_document_choice_changes_nothing()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    const QStringList chosen{QStringLiteral("/tmp/x/a.docx"), QStringLiteral("/tmp/x/b.docx")};
    // The empty list stands for a cancelled dialog. The first answer is a real choice, so that the
    // cancelled one has a list, a label, a log line and a saved folder it could spoil.
    fixture.dialogs().file_answers = {chosen, QStringList{}};
    app.select_files();
    // State after the real choice, compared in full with the state after the cancelled one.
    const QByteArray memory = fixture.read_config(QStringLiteral("folder_config.json"));
    const QStringList log = fixture.log_lines();

    app.select_files();
    QCOMPARE(as_qt(app.selected_files), chosen);
    QCOMPARE(app.file_count_label->text(), QStringLiteral("已选择 2 个文件"));
    QCOMPARE(fixture.log_lines(), log);
    QCOMPARE(fixture.read_config(QStringLiteral("folder_config.json")), memory);
    QCOMPARE(QString::fromStdString(app.last_open_folder), QStringLiteral("/tmp/x"));
}

void FileSelectionTest::documents_on_the_command_line_are_chosen_as_absolute_paths()
{
    QTemporaryDir documents;
    AppFixture fixture;
    fixture.start();
    // The working directory belongs to the whole process, so it has to be put back for the tests
    // that follow.
    const QString saved_working_dir = QDir::currentPath();
    // The bare name 报告.docx must resolve against this folder, while the second path is absolute
    // already and has to stay unchanged.
    QDir::setCurrent(documents.path());
    fixture.app().choose_documents(
        {QStringLiteral("报告.docx"), documents.path() + QStringLiteral("/子/合同.docx")});
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would skip
    // it.
    QDir::setCurrent(saved_working_dir);

    QCOMPARE(as_qt(fixture.app().selected_files),
             (QStringList{documents.path() + QStringLiteral("/报告.docx"),
                          documents.path() + QStringLiteral("/子/合同.docx")}));
    QCOMPARE(fixture.app().file_count_label->text(), QStringLiteral("已选择 2 个文件"));
    QCOMPARE(fixture.log_messages(), QStringList{QStringLiteral("已选择 2 个文件")});
    // The first document decides the remembered folder; the second one lies in 子 below it.
    QCOMPARE(folder_memory(fixture).value(QStringLiteral("last_open_folder")).toString(),
             documents.path());
}

void FileSelectionTest::choosing_the_output_folder_updates_label_and_memory()
{
    QTemporaryDir outputs;
    const QString folder = outputs.path() + QStringLiteral("/输出");
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    // Read before the click, which replaces it with the chosen folder.
    const QString start = QString::fromStdString(app.last_output_folder);
    fixture.dialogs().folder_answers = {folder};

    QTest::mouseClick(fixture.button(QStringLiteral("选择输出文件夹")), Qt::LeftButton);

    const auto& record = fixture.dialogs().records.at(0);
    QCOMPARE(record.kind, QStringLiteral("choose_folder"));
    QCOMPARE(record.title, QStringLiteral("选择输出文件夹"));
    // For a folder choice, too, the record's text is the folder the dialog starts in.
    QCOMPARE(record.text, start);
    QCOMPARE(QString::fromStdString(app.output_folder), folder);
    QCOMPARE(app.output_folder_label->text(), QStringLiteral("输出文件夹: ") + folder);
    QCOMPARE(fixture.log_messages(), QStringList{QStringLiteral("已设置输出文件夹: ") + folder});
    QCOMPARE(folder_memory(fixture).value(QStringLiteral("last_output_folder")).toString(), folder);
}

void FileSelectionTest::cancelled_folder_choice_changes_nothing()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    const std::string before = app.output_folder;
    const QString label = app.output_folder_label->text();

    // No folder answer is queued, which counts as cancelling. The single record below proves that
    // the question was still asked.
    app.select_output_folder();
    QCOMPARE(fixture.dialogs().records.size(), std::size_t{1});
    QCOMPARE(app.output_folder, before);
    QCOMPARE(app.output_folder_label->text(), label);
    QVERIFY(fixture.log_lines().isEmpty());
    // Neither starting the program nor the cancelled choice may create the file; it first appears
    // with a real choice or when the window closes.
    QVERIFY(!QFile::exists(fixture.config_path(QStringLiteral("folder_config.json"))));
}

void FileSelectionTest::file_list_dialog_is_centred_and_shows_every_path()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    const QSize screen = fixture.root().screen()->geometry().size();

    // Building the dialog without running it keeps the test from blocking in a modal loop. The
    // first one is built with nothing chosen and must have no rows.
    std::unique_ptr<QDialog> empty = app.build_files_dialog();
    QCOMPARE(empty->findChild<QTreeWidget*>()->topLevelItemCount(), 0);

    // Set directly, without a file dialog. The table is filled when the dialog is built, so a
    // second dialog is needed to show these paths.
    app.selected_files = {"/a/报告.docx", "/b/c.docx"};
    std::unique_ptr<QDialog> dialog = app.build_files_dialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("已选择的文件列表"));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->parentWidget(), &fixture.root());
    // pos() is the frame's corner: the place counts the title bar in.
    QCOMPARE(dialog->pos(), QPoint(screen.width() / 2 - 400, screen.height() / 2 - 200));
    // The offsets 400 and 200 above are half of this size: on a 1920 × 1080 screen the corner is
    // at (560, 340).
    QCOMPARE(dialog->size(), QSize(800, 400));
    auto* table = dialog->findChild<QTreeWidget*>();
    QCOMPARE(table->headerItem()->text(0), QStringLiteral("文件路径"));
    QCOMPARE(table->topLevelItemCount(), 2);
    QCOMPARE(table->topLevelItem(0)->text(0), QStringLiteral("/a/报告.docx"));
    QCOMPARE(table->topLevelItem(1)->text(0), QStringLiteral("/b/c.docx"));
}

void FileSelectionTest::dropped_files_and_folders_join_the_choice()
{
    QTemporaryDir work;
    const QString base = work.path();
    // One case per name: 乙.docx and 甲.DOCM are taken, the latter in spite of its capitals; 说明.txt
    // is another type, ~$乙.docx has the prefix of Word's lock files, and 丙.docx lies in a
    // sub-folder.
    for (const char* name : {"批/乙.docx", "批/甲.DOCM", "批/说明.txt", "批/~$乙.docx", "批/子/丙.docx",
                             "单独.docx", "图片.png", "笔记.md"}) {
        touch(base + u'/' + QString::fromUtf8(name));
    }
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    // Chosen beforehand so that dropping the same path again tests the check for duplicates.
    app.selected_files = {(base + QStringLiteral("/单独.docx")).toStdString()};

    // The folder's documents by name, its sub-folders and other files left
    // out; a document chosen already is not added twice.
    QVERIFY(drop_on(fixture.root(),
                    {base + QStringLiteral("/图片.png"), base + QStringLiteral("/批"),
                     base + QStringLiteral("/单独.docx"), base + QStringLiteral("/笔记.md")}));
    // The earlier choice keeps its place at the front and the new documents follow it.
    QCOMPARE(as_qt(app.selected_files),
             QStringList({base + QStringLiteral("/单独.docx"), base + QStringLiteral("/批/乙.docx"),
                          base + QStringLiteral("/批/甲.DOCM")}));
    // One document chosen before plus two added; the duplicate counts in neither number of the log
    // line.
    QCOMPARE(app.file_count_label->text(), QStringLiteral("已选择 3 个文件"));
    QCOMPARE(fixture.log_messages().last(), QStringLiteral("已添加 2 个文件, 共选择 3 个文件"));
    // Files dropped by themselves are named in one warning, in drop order. 说明.txt, found inside
    // the dropped folder, is passed over silently.
    QCOMPARE(fixture.dialog_texts(),
             QStringList{QStringLiteral("warning|警告|以下文件不是Word文档，未添加:\n图片.png\n笔记.md")});
    // The remembered folder is the one holding the added documents, not the one holding the
    // duplicate.
    QCOMPARE(folder_memory(fixture)[QStringLiteral("last_open_folder")].toString(),
             base + QStringLiteral("/批"));

    // Dropping the same again adds nothing.
    QVERIFY(drop_on(fixture.root(), {base + QStringLiteral("/批")}));
    // The drop is still accepted although the list stays at three; the log line alone tells the
    // user that nothing was new.
    QCOMPARE(app.selected_files.size(), 3u);
    QCOMPARE(fixture.log_messages().last(), QStringLiteral("没有添加新的文件"));
}

void FileSelectionTest::file_list_removes_the_selected_documents()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.selected_files = {"/a/1.docx", "/a/2.docx", "/a/3.docx", "/a/4.docx"};
    std::unique_ptr<QDialog> dialog = app.build_files_dialog();
    auto* table = dialog->findChild<QTreeWidget*>();
    QPushButton* remove = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("移除选中文件")) {
            remove = button;
        }
    }
    // Stops the test here if the caption has changed, before the null pointer is clicked.
    QVERIFY(remove != nullptr);
    // Nothing is selected yet, so this click must end in the warning and leave all four documents
    // for the next step.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(fixture.dialog_texts(), QStringList{QStringLiteral("warning|警告|请先选择要移除的文件")});

    // Rows 3 and 1 are selected, with one left between them. Removing row 1 first would move row 3
    // to index 2, so a removal that ignored the shift would leave the wrong documents.
    table->topLevelItem(3)->setSelected(true);
    table->topLevelItem(1)->setSelected(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(as_qt(app.selected_files), QStringList({"/a/1.docx", "/a/3.docx"}));
    // The open dialog has to follow the program's list, or its row numbers would no longer match
    // the documents.
    QCOMPARE(table->topLevelItemCount(), 2);
    QCOMPARE(table->topLevelItem(1)->text(0), QStringLiteral("/a/3.docx"));
    QCOMPARE(app.file_count_label->text(), QStringLiteral("已选择 2 个文件"));
    QCOMPARE(fixture.log_messages().last(), QStringLiteral("已移除 2 个文件, 共选择 2 个文件"));
}

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(FileSelectionTest)
#include "file_selection_test.moc"
