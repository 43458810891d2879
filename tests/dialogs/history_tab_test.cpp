// The settings dialog's history tab: the entries, deleting and moving them,
// and the history file after each change.
#include "app_fixture.h"
#include "history_samples.h"

#include "dialogs/history/history_tab.h"
#include "history/history_store.h"
#include "model/step.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using vellumora::dialogs::DialogContext;
using vellumora::dialogs::HistoryTab;
using vellumora::testing::AppFixture;
using vellumora::testing::button_in;
using vellumora::testing::click_rows;
using vellumora::testing::history_file;
using vellumora::testing::RecordingDialogs;
using vellumora::testing::row_texts;
using vellumora::testing::sample_entries;
using vellumora::testing::unix_lines;

namespace {

// Name of the history file inside the fixture's configuration folder. The damaged-file test also
// uses it as the prefix of the copy that is set aside.
const QString history_name = QStringLiteral("history_steps.json");

// The settings dialog, shown at its history tab.
struct HistoryPage {
    // The dialog comes from the running application, so the fixture must have been started before
    // a page is built.
    explicit HistoryPage(AppFixture& fixture) : dialog(fixture.app().build_settings_dialog())
    {
        auto* notebook = dialog->findChild<QTabWidget*>();
        // Indexes count from zero, so 4 is the fifth tab. The index has to be set before page is
        // read, because page is whatever tab is current.
        notebook->setCurrentIndex(4);
        page = notebook->currentWidget();
        // The search starts at the page and not at the dialog, since the rule tabs have tree
        // widgets of their own that a wider search could return first.
        tree = page->findChild<QTreeWidget*>();
        dialog->show();
        // Mouse clicks and the focus check need a window that is really on screen. A QVERIFY here
        // would only leave the constructor and let the test run on, so the failure is thrown
        // instead.
        if (!QTest::qWaitForWindowExposed(dialog.get())) {
            throw std::runtime_error("the settings dialog was not shown");
        }
    }

    // Sends a mouse press and release to the button with this caption. The lookup is confined to
    // the history page because the rule tabs have buttons captioned "上移" and "下移" too.
    void click(const QString& caption) const
    {
        QTest::mouseClick(button_in(page, caption), Qt::LeftButton);
    }

    // Owns every widget of the page. The two raw pointers below point into it and are valid only
    // as long as it lives. Tests declare the fixture first, so the dialog is destroyed before the
    // application it came from.
    std::unique_ptr<QDialog> dialog;
    QWidget* page;
    QTreeWidget* tree;
};

// The file has to be written before start(), which is when the application reads its history. A
// file written later, as in the test of the ends, changes nothing in memory.
void start_with_samples(AppFixture& fixture)
{
    fixture.write_config(history_name, history_file(sample_entries));
    fixture.start();
}

// The sample entries in the order given.
QByteArray samples_in_order(std::initializer_list<int> order)
{
    // Each number is an index into sample_entries, so {0, 1, 3} is the file after the third entry
    // was deleted and {0, 2, 1, 3} the file after it moved up once.
    QStringList entries;
    for (int i : order) {
        entries.append(sample_entries.at(i));
    }
    return history_file(entries);
}

}  // namespace

// The tests that need the application each build an AppFixture of their own, so no entries, files
// or recorded dialogs carry over from one test to the next.
class HistoryTabTest : public QObject {
    Q_OBJECT

private slots:
    void tab_shows_each_entry_form();
    void delete_asks_first_data();
    void delete_asks_first();
    void moves_rewrite_the_file_and_follow_the_entry();
    void ends_are_reported_without_a_write();
    void empty_history_warns_for_every_button();
    void failed_writes_keep_the_change_in_memory();
    void unreadable_history_file_is_never_overwritten();
    void edits_only_the_entries_it_is_given();
};

void HistoryTabTest::tab_shows_each_entry_form()
{
    AppFixture fixture;
    start_with_samples(fixture);
    HistoryPage tab(fixture);

    QCOMPARE(tab.dialog->findChild<QTabWidget*>()->tabText(4), QStringLiteral("历史步骤设置"));
    const QTreeWidgetItem* headings = tab.tree->headerItem();
    // The extra parentheses around each braced list keep its commas from being taken as separators
    // between the macro's arguments.
    QCOMPARE((QStringList{headings->text(0), headings->text(1), headings->text(2)}),
             (QStringList{QStringLiteral("步骤名称"), QStringLiteral("步骤类型"),
                          QStringLiteral("信息")}));
    QCOMPARE(
        (QList<int>{tab.tree->columnWidth(0), tab.tree->columnWidth(1), tab.tree->columnWidth(2)}),
        (QList<int>{200, 150, 200}));
    // A set of steps shows "步骤集合" and its step count, even when the count is 0. A single step
    // shows its own type and "单个步骤". The third entry has no name and is shown by its position,
    // counted from one.
    QCOMPARE(row_texts(tab.tree),
             (QStringList{QStringLiteral("报告格式|步骤集合|3 个步骤"),
                          QStringLiteral("空的|步骤集合|0 个步骤"),
                          QStringLiteral("历史步骤 3|步骤集合|1 个步骤"),
                          QStringLiteral("标题转正文|heading_to_text|单个步骤")}));
    QVERIFY(tab.tree->selectedItems().isEmpty());

    // The hint is found by its text among all labels of the page, so its place in the layout may
    // change without breaking the test.
    bool hint_shown = false;
    for (const QLabel* label : tab.page->findChildren<QLabel*>()) {
        hint_shown = hint_shown || label->text() == QStringLiteral(
                                                        "提示：在此页面可以查看和删除已保存的历史步"
                                                        "骤，删除后将从配置文件中永久移除。");
    }
    QVERIFY(hint_shown);
}

// QTest runs delete_asks_first once for each row added here, and QFETCH picks the value up by the
// column name.
void HistoryTabTest::delete_asks_first_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void HistoryTabTest::delete_asks_first()
{
    QFETCH(bool, yes);
    AppFixture fixture;
    start_with_samples(fixture);
    HistoryPage tab(fixture);
    // The rule tabs log what they read while the dialog is built.
    const qsizetype logged = fixture.log_lines().size();
    // The answer has to be in place before the button is clicked, because the question is asked
    // and answered while the click is being handled.
    fixture.dialogs().yes_no_answers = {yes};

    // Two rows selected: the first in table order counts; a nameless entry
    // goes by the name its row shows.
    click_rows(tab.tree, {3, 2});
    tab.click(QStringLiteral("删除选中步骤"));

    // Row 2 counted from zero is the third entry, hence the 3 in the name. Row 3 is selected as
    // well but must not be mentioned.
    const QString question =
        QStringLiteral("ask_yes_no|确认删除|确定要删除历史步骤 '历史步骤 3' 吗？");
    // After a refusal the list, the table and the file must all be as before. The file is compared
    // byte for byte, since it should still be the one the test wrote.
    if (!yes) {
        QCOMPARE(fixture.dialog_texts(), QStringList{question});
        QCOMPARE(fixture.app().history_steps.size(), std::size_t{4});
        QCOMPARE(tab.tree->topLevelItemCount(), 4);
        QCOMPARE(fixture.read_config(history_name), history_file(sample_entries));
        return;
    }
    QCOMPARE(
        fixture.dialog_texts(),
        (QStringList{question, QStringLiteral("information|成功|已删除历史步骤: 历史步骤 3")}));
    QCOMPARE(fixture.log_messages().mid(logged),
             QStringList{QStringLiteral("已删除历史步骤: 历史步骤 3")});
    // A deletion rewrites the file, possibly with the platform's own line ends, so these are
    // evened out before comparing.
    QCOMPARE(unix_lines(fixture.read_config(history_name)), samples_in_order({0, 1, 3}));
    QCOMPARE(row_texts(tab.tree),
             (QStringList{QStringLiteral("报告格式|步骤集合|3 个步骤"),
                          QStringLiteral("空的|步骤集合|0 个步骤"),
                          QStringLiteral("标题转正文|heading_to_text|单个步骤")}));
}

void HistoryTabTest::moves_rewrite_the_file_and_follow_the_entry()
{
    AppFixture fixture;
    start_with_samples(fixture);
    HistoryPage tab(fixture);
    // The rule tabs log what they read while the dialog is built.
    const qsizetype logged = fixture.log_lines().size();

    // The nameless third entry up twice, to the top, without reselecting it.
    click_rows(tab.tree, {2});
    tab.click(QStringLiteral("上移"));
    // From the order 0, 1, 2, 3 the entry at row 2 changes places with the one above it. The
    // second click gives 2, 0, 1, 3 only if the selection moved along with the entry.
    QCOMPARE(unix_lines(fixture.read_config(history_name)), samples_in_order({0, 2, 1, 3}));
    tab.click(QStringLiteral("上移"));
    QCOMPARE(unix_lines(fixture.read_config(history_name)), samples_in_order({2, 0, 1, 3}));
    // Fetching the top item again after the moves makes this hold whether the rows were shifted or
    // built anew.
    QCOMPARE(tab.tree->selectedItems(), QList<QTreeWidgetItem*>{tab.tree->topLevelItem(0)});
    QCOMPARE(tab.tree->currentItem(), tab.tree->topLevelItem(0));
    // The clicks went to a button, yet the keyboard focus must end on the table, so that the arrow
    // keys go on from the moved row.
    QVERIFY(tab.tree->hasFocus());
    // The shown name of a nameless entry follows its position: the one that was "历史步骤 3" is "历史步骤
    // 1" at the top.
    QCOMPARE(tab.tree->topLevelItem(0)->text(0), QStringLiteral("历史步骤 1"));

    // "空的", now third, down to the end.
    click_rows(tab.tree, {2});
    tab.click(QStringLiteral("下移"));
    // The order was 2, 0, 1, 3, so row 2 held entry 1, and moving it down exchanges it with entry
    // 3.
    QCOMPARE(unix_lines(fixture.read_config(history_name)), samples_in_order({2, 0, 3, 1}));
    QCOMPARE(tab.tree->selectedItems(), QList<QTreeWidgetItem*>{tab.tree->topLevelItem(3)});
    QCOMPARE(tab.tree->topLevelItem(3)->text(0), QStringLiteral("空的"));

    // For a move, the log calls a nameless entry "未知步骤", whereas a deletion logs the name its row
    // shows.
    QCOMPARE(fixture.log_messages().mid(logged),
             (QStringList{QStringLiteral("已上移历史步骤: 未知步骤"),
                          QStringLiteral("已上移历史步骤: 未知步骤"),
                          QStringLiteral("已下移历史步骤: 空的")}));
    // Successful moves are logged but never put up a dialog.
    QVERIFY(fixture.dialogs().records.empty());
}

void HistoryTabTest::ends_are_reported_without_a_write()
{
    AppFixture fixture;
    start_with_samples(fixture);
    HistoryPage tab(fixture);
    // The rule tabs log what they read while the dialog is built.
    const qsizetype logged = fixture.log_lines().size();
    // Spaces and line ends the program would not write: any write shows.
    const QByteArray by_hand = history_file(sample_entries).replace("\n", "\n ");
    // Written after start(), so the application still holds the plain samples in memory and any
    // save would replace this odd layout.
    fixture.write_config(history_name, by_hand);

    click_rows(tab.tree, {0});
    tab.click(QStringLiteral("上移"));
    click_rows(tab.tree, {3});
    tab.click(QStringLiteral("下移"));

    QCOMPARE(fixture.dialog_texts(),
             (QStringList{QStringLiteral("information|提示|已经是第一步，无法继续上移"),
                          QStringLiteral("information|提示|已经是最后一步，无法继续下移")}));
    QCOMPARE(fixture.read_config(history_name), by_hand);
    QCOMPARE(fixture.log_lines().size(), logged);
}

void HistoryTabTest::empty_history_warns_for_every_button()
{
    AppFixture fixture;
    fixture.start();
    HistoryPage tab(fixture);
    QCOMPARE(tab.tree->topLevelItemCount(), 0);

    tab.click(QStringLiteral("删除选中步骤"));
    tab.click(QStringLiteral("上移"));
    tab.click(QStringLiteral("下移"));

    QCOMPARE(fixture.dialog_texts(),
             (QStringList{QStringLiteral("warning|警告|请先选择要删除的历史步骤"),
                          QStringLiteral("warning|警告|请先选择要移动的历史步骤"),
                          QStringLiteral("warning|警告|请先选择要移动的历史步骤")}));
    // A refused action must not save either: no file may appear for an empty list.
    QVERIFY(!QFile::exists(fixture.config_path(history_name)));
}

void HistoryTabTest::failed_writes_keep_the_change_in_memory()
{
    AppFixture fixture;
    start_with_samples(fixture);
    auto& app = fixture.app();
    HistoryPage tab(fixture);
    // A folder where the file should be: no write can replace it.
    QVERIFY(QFile::remove(fixture.config_path(history_name)));
    // The entries were read from the real file at the start, so only writing fails from here on.
    QVERIFY(QDir().mkpath(fixture.config_path(history_name)));
    fixture.dialogs().yes_no_answers = {true};

    click_rows(tab.tree, {0});
    tab.click(QStringLiteral("删除选中步骤"));
    // A reference, so the size check after the move below also sees any dialog that the move might
    // add.
    const auto& records = fixture.dialogs().records;
    // The three records are the question, the write error and the success message, in that order.
    QCOMPARE(records.size(), std::size_t{3});
    QCOMPARE(records[1].kind, QStringLiteral("error"));
    QCOMPARE(records[1].title, QStringLiteral("错误"));
    // Only the start of the text is fixed, because the reason after it depends on the system.
    QVERIFY2(records[1].text.startsWith(QStringLiteral("保存历史步骤时出错: ")),
             qPrintable(records[1].text));
    QCOMPARE(records[2].text, QStringLiteral("已删除历史步骤: 报告格式"));
    QCOMPARE(app.history_steps.size(), std::size_t{3});
    QCOMPARE(tab.tree->topLevelItemCount(), 3);

    // A failed move says nothing and stands.
    click_rows(tab.tree, {0});
    tab.click(QStringLiteral("下移"));
    QCOMPARE(records.size(), std::size_t{3});
    // After the deletion the rows are "空的", the nameless entry and the single step. Moving the
    // first down brings the nameless one to the top, where its name becomes "历史步骤 1".
    QCOMPARE(row_texts(tab.tree).first(), QStringLiteral("历史步骤 1|步骤集合|1 个步骤"));
    QVERIFY(app.history_steps[1]["name"] == "空的");
    QCOMPARE(fixture.log_messages().last(), QStringLiteral("已下移历史步骤: 空的"));
    QVERIFY(QFileInfo(fixture.config_path(history_name)).isDir());
}

void HistoryTabTest::unreadable_history_file_is_never_overwritten()
{
    AppFixture fixture;
    const QByteArray damaged = R"([{"name": "半截", "steps": [)";
    fixture.write_config(history_name, damaged);
    fixture.start();
    // Looks for copies of the damaged file by their name pattern, since the part after
    // ".unreadable-" is not known beforehand.
    const QStringList aside = QDir(fixture.config_path(QString()))
                                  .entryList({history_name + QStringLiteral(".unreadable-*")});
    QCOMPARE(aside.size(), 1);

    HistoryPage tab(fixture);
    QCOMPARE(tab.tree->topLevelItemCount(), 0);
    tab.click(QStringLiteral("删除选中步骤"));
    tab.click(QStringLiteral("上移"));
    tab.click(QStringLiteral("下移"));

    // The first record was made before the buttons were clicked, so the comparison begins with the
    // second.
    QCOMPARE(fixture.dialog_texts().mid(1),
             (QStringList{QStringLiteral("warning|警告|请先选择要删除的历史步骤"),
                          QStringLiteral("warning|警告|请先选择要移动的历史步骤"),
                          QStringLiteral("warning|警告|请先选择要移动的历史步骤")}));
    // The damaged file was moved away at the start, and none of the three refused actions may
    // create a new one in its place.
    QVERIFY(!QFile::exists(fixture.config_path(history_name)));
    QCOMPARE(fixture.read_config(aside.front()), damaged);
}

// Without the application object: the tab changes the list it is given and
// asks its owner to save after each change, loudly only for a deletion.
void HistoryTabTest::edits_only_the_entries_it_is_given()
{
    RecordingDialogs dialogs;
    QStringList logged;
    const std::vector<std::string> fonts;
    QWidget owner;
    const DialogContext context{&owner, dialogs, [&](const QString& line) { logged << line; },
                                fonts};
    std::vector<vellumora::history::HistoryEntry> entries;
    for (const char* name : {"甲", "乙", "丙"}) {
        entries.push_back(vellumora::history::make_history_entry(
            name, {vellumora::model::Step::heading_to_text()}));
    }
    QList<bool> saves;  // each save's `silent`
    // The tab works directly on this vector and calls the lambda in place of a real save. The
    // lambda only notes its argument, so nothing is written to disk.
    HistoryTab tab(context, {entries, [&](bool silent) { saves.push_back(silent); }});
    QWidget page;
    tab.create_history_steps_settings_tab(&page);

    // The row is selected through the item itself, as this page is never shown and no mouse is
    // used.
    tab.history_tree()->topLevelItem(1)->setSelected(true);
    tab.move_step_up(tab.history_tree());
    dialogs.yes_no_answers = {true};
    // The move left 乙 selected at row 0, in front of 甲 and 丙, so this deletes 乙 without another
    // selection. It uses up the answer queued just before.
    tab.delete_selected_step();

    QStringList names;
    for (const vellumora::history::HistoryEntry& entry : entries) {
        names << QString::fromStdString(entry.at("name").get<std::string>());
    }
    QCOMPARE(names, (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));
    QCOMPARE(row_texts(tab.history_tree()), (QStringList{QStringLiteral("甲|步骤集合|1 个步骤"),
                                                         QStringLiteral("丙|步骤集合|1 个步骤")}));
    // One save for each change: the move asks for a silent one, the deletion for one that may
    // report.
    QCOMPARE(saves, (QList<bool>{true, false}));
    QCOMPARE(logged, (QStringList{QStringLiteral("已上移历史步骤: 乙"),
                                  QStringLiteral("已删除历史步骤: 乙")}));
}

// Supplies main() with the application object that widgets need. The generated moc code has to be
// included below, because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(HistoryTabTest)
#include "history_tab_test.moc"
