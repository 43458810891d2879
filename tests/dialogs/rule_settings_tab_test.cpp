// The four rule-library tabs of the settings dialog, driven through their
// buttons on a plain page: loading, adding and changing, deleting, moving and
// saving, with the exact messages and the library's bytes afterwards.
#include "app_fixture.h"
#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/text_spin_box.h"
#include "dialogs/settings/rule_settings_tabs.h"
#include "dialogs/settings/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

using vellumora::dialogs::RuleForm;
using vellumora::dialogs::RuleSettingsTab;
using vellumora::dialogs::RuleSettingsTabs;
using vellumora::model::Json;
using vellumora::model::RuleKind;
using vellumora::testing::AppFixture;
using vellumora::testing::rows_tall;

// Needed to put the kinds into a test data column. It has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(RuleKind)

namespace {

// The name is a string view, which need not end in a null character, so its length is passed
// along.
QString library_file(RuleKind kind)
{
    const std::string_view name = vellumora::model::rule_kind_info(kind).file_name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// What each kind's tab is expected to read, show, say and write.
struct KindCase {
    // The entries in cases() fill these fields by position alone. A field added, removed or moved
    // here must be changed at the same place in all four of them, or the values shift to the wrong
    // fields.
    RuleKind kind;
    // The last entry is the one skipped: the heading's has the level "2.0", the find and replace
    // kinds' has four values, and the string style's has eight values where the others have nine.
    QByteArray library;  // three accepted entries, and one every reader skips
    // Rows count from zero, so these are the cells of the second entry. They show the stored text:
    // the heading's level appears as "03".
    QStringList row_1_cells;
    // Saving evens out headings and replacements: the level "03" becomes the number 3 and an
    // absent remark becomes an empty text. The string style values 14, 1 and 0 are written back
    // with the types they had.
    QByteArray saved;  // the library after "保存所有规则", without layout
    // Empty for find and replace, whose tab logs neither an absent library nor a successful load.
    QString missing_log;
    QString loaded_log;
    // The kinds break in different ways. The heading list is valid JSON with a null level in its
    // second entry, so one rule is kept. The replace list is cut off and the file name list begins
    // with a byte order mark, so neither keeps any.
    QByteArray damaged;  // fails part way, after `damaged_kept` accepted entries
    int damaged_kept;
    // Only the start of the message, up to the reason that follows it. The same holds for
    // invalid_pattern and save_failed.
    QString load_failed;
    bool load_failure_logged;
    QString empty_pattern;
    QString invalid_pattern;
    QString added;  // the record of "added" typed into the pattern with the other inputs as built
    // All cells pass through the form, so values can change type although only the pattern was
    // edited: the string style's 14, 1 and 0 return as "14", true and false, and the heading's
    // "03" as 3.
    QString changed_row_1;  // row 1 after "修改规则", the pattern "new" and "添加规则"
    QString changed;
    QString nothing_to_save;
    QString saved_log;
    QString save_failed;

    // An empty loaded_log stands for no line at all, not for a line without text.
    QStringList loaded_lines() const
    {
        return loaded_log.isEmpty() ? QStringList{} : QStringList{loaded_log};
    }
};

// Used for both the find-and-replace and the file name case. The second entry has no remark, which
// is allowed, while the fourth has one value too many and is passed over.
const QByteArray find_replace_library =
    R"([["a","1","x"],["b","2"],["c","3","z"],["d","4","w","extra"]])";
const QByteArray find_replace_saved = R"([["a","1","x"],["b","2",""],["c","3","z"]])";

// The list is built on the first call and lives until the program ends, so references into it,
// such as the one TabFixture keeps, stay valid.
const std::vector<KindCase>& cases()
{
    static const std::vector<KindCase> all{
        {RuleKind::heading,
         R"([["^a",1,"x"],["^b","03","y"],["^c",2],["^d","2.0","skipped"]])",
         {"^b", "03", "y"},
         R"([["^a",1,"x"],["^b",3,"y"],["^c",2,""]])",
         "标题正则配置文件不存在",
         "已从配置文件加载 3 条标题正则规则",
         R"([["^a",1,"x"],["^b",null,"y"],["^c",2,"z"]])",
         1,
         "加载标题正则规则时出错: ",
         true,
         "请输入正则表达式",
         "正则表达式无效: ",
         R"(["added",2,""])",
         R"(["new",3,"y"])",
         "规则已更新",
         "没有可保存的规则",
         "已保存所有正则匹配标题规则",
         "保存规则时出错: "},
        {RuleKind::replace,
         find_replace_library,
         {"b", "2", ""},
         find_replace_saved,
         "",
         "",
         R"([["a","1","x"],)",
         0,
         "加载替换规则时出错: ",
         false,
         "请输入查找正则表达式",
         "查找正则表达式无效: ",
         R"(["added","",""])",
         R"(["new","2",""])",
         "替换规则已更新",
         "没有可保存的替换规则",
         "已保存所有正则查找与替换规则",
         "保存替换规则时出错: "},
        {RuleKind::filename,
         find_replace_library,
         {"b", "2", ""},
         find_replace_saved,
         "文件名正则配置文件不存在",
         "已从配置文件加载 3 条文件名正则规则",
         "\xEF\xBB\xBF[]",
         0,
         "加载文件名正则规则时出错: ",
         true,
         "请输入查找正则表达式",
         "查找正则表达式无效: ",
         R"(["added","",""])",
         R"(["new","2",""])",
         "文件名规则已更新",
         "没有可保存的文件名规则",
         "已保存所有正则修改文件名规则",
         "保存文件名规则时出错: "},
        {RuleKind::string_style,
         R"([["x","宋体","12","黑色",false,false,false,"无","r1"],)"
         R"(["y","Comic Sans",14,"品红",1,0,true,"黄色","r2"],)"
         R"(["z","黑体","10","蓝色",false,true,false,"浅灰",""],)"
         R"(["short","宋体","12","黑色",false,false,false,"无"]])",
         {"y", "Comic Sans", "14", "品红", "是", "否", "是", "黄色", "r2"},
         R"([["x","宋体","12","黑色",false,false,false,"无","r1"],)"
         R"(["y","Comic Sans",14,"品红",1,0,true,"黄色","r2"],)"
         R"(["z","黑体","10","蓝色",false,true,false,"浅灰",""]])",
         "字符串样式正则配置文件不存在",
         "已从配置文件加载 3 条字符串样式正则规则",
         "",
         0,
         "加载字符串样式正则规则时出错: ",
         true,
         "请输入正则表达式",
         "正则表达式无效: ",
         R"(["added","宋体","12","黑色",false,false,false,"无",""])",
         R"(["new","Comic Sans","14","品红",true,false,true,"黄色","r2"])",
         "字符串样式规则已更新",
         "没有可保存的规则",
         "已保存所有正则匹配字符串样式规则",
         "保存规则时出错: "},
    };
    return all;
}

// Throws when a kind has no case, so a kind added to the rows but not to the list stops the test
// at once.
const KindCase& case_of(RuleKind kind)
{
    for (const KindCase& candidate : cases()) {
        if (candidate.kind == kind) {
            return candidate;
        }
    }
    throw std::logic_error("no case for this kind");
}

// The data shared by most tests here. Each of them runs once for each kind, with the row's name in
// the test output.
void add_kind_rows()
{
    QTest::addColumn<RuleKind>("kind");
    QTest::newRow("heading") << RuleKind::heading;
    QTest::newRow("find and replace") << RuleKind::replace;
    QTest::newRow("file name") << RuleKind::filename;
    QTest::newRow("string style") << RuleKind::string_style;
}

// A library as the full rewrite lays it out: indentation unit 4, each value
// on a line of its own, the platform's line ends, none after the last bracket.
QByteArray rewritten(const QByteArray& compact)
{
    // Parsing and dumping again turns ["a"] into three lines, with the value indented by four
    // spaces.
    QByteArray text = QByteArray::fromStdString(Json::parse(compact.toStdString()).dump(4));
#ifdef _WIN32
    // Only real line ends are hit: a line break inside a string is dumped as a backslash and an n.
    text.replace("\n", "\r\n");
#endif
    return text;
}

// The compact form keeps the JSON types visible, so "14" and 14 differ when rules are compared as
// text.
QString dumped(const Json& rule) { return QString::fromStdString(rule.dump()); }

// The program started on an empty configuration folder, and one rule tab
// built on a page of its own after `library` (if any) was written.
class TabFixture {
public:
    // The order matters. The application starts first, so that it does not see the library. Then
    // the file is written, the log position is noted, and only then is the tab built. That way
    // new_log() holds only what the tab itself logged.
    explicit TabFixture(RuleKind kind, const std::optional<QByteArray>& library)
        : expected(case_of(kind))
    {
        app.start();
        if (library) {
            app.write_config(library_file(expected.kind), *library);
        }
        log_start = app.log_lines().size();
        tabs = std::make_unique<RuleSettingsTabs>(app.app().dialog_context(),
                                                  app.app().library_paths());
        tab = tabs->create_tab(kind, &page);
    }

    // Returns the first button with this caption anywhere below the page. It throws when there is
    // none, which the import test uses to show that a tab does not offer a button.
    QPushButton* button(const QString& caption)
    {
        for (QPushButton* candidate : page.findChildren<QPushButton*>()) {
            if (candidate->text() == caption) {
                return candidate;
            }
        }
        throw std::runtime_error("no button " + caption.toStdString());
    }
    // Triggers the button in code and not with the mouse, so it works although most tests never
    // show the page.
    void click(const QString& caption) { button(caption)->click(); }

    // Sets the selection to exactly these rows. An earlier selection has to be cleared first,
    // because the tab acts on the first selected row in table order.
    void select(std::initializer_list<int> rows)
    {
        tab->table()->clearSelection();
        for (int row : rows) {
            tab->table()->topLevelItem(row)->setSelected(true);
        }
    }
    // Lists the selected rows from top to bottom, whatever the order in which they were selected.
    QList<int> selected_rows() const
    {
        QList<int> rows;
        for (int i = 0; i < tab->table()->topLevelItemCount(); ++i) {
            if (tab->table()->topLevelItem(i)->isSelected()) {
                rows << i;
            }
        }
        return rows;
    }
    QStringList cells(int row) const
    {
        QStringList texts;
        const QTreeWidgetItem* item = tab->table()->topLevelItem(row);
        for (int column = 0; column < item->columnCount(); ++column) {
            texts << item->text(column);
        }
        return texts;
    }
    // The pattern is the first field of every kind, so its key is looked up instead of written
    // out. The cast relies on that field being a line entry.
    void type_pattern(const QString& text)
    {
        static_cast<QLineEdit*>(tab->form()->editor(tab->kind().key(tab->kind().fields[0])))
            ->setText(text);
    }
    // Log messages written since the tab was started to be built.
    QStringList new_log() const { return app.log_messages().mid(log_start); }
    // The rules held in memory, in contrast to library(), which reads the bytes on disk. Many
    // tests compare both to show which of the two a button touches.
    QStringList rules() const
    {
        QStringList texts;
        for (const Json& rule : tab->rules()) {
            texts << dumped(rule);
        }
        return texts;
    }
    QByteArray library() const { return app.read_config(library_file(expected.kind)); }

    // Refers to the static list in cases() and is set before the other members.
    const KindCase& expected;
    AppFixture app;
    QWidget page;
    // Declared after the page and the application, so it is destroyed before both of them.
    std::unique_ptr<RuleSettingsTabs> tabs;
    // Not owned here: this is the pointer create_tab returned.
    RuleSettingsTab* tab = nullptr;
    qsizetype log_start = 0;
};

}  // namespace

class RuleSettingsTabTest : public QObject {
    Q_OBJECT

private slots:
    // QTest finds the data function by its name, the test's name with "_data" added, so both must
    // be renamed together.
    void loads_the_library_data() { add_kind_rows(); }
    void loads_the_library();
    void missing_library_data() { add_kind_rows(); }
    void missing_library();
    void damaged_library_data() { add_kind_rows(); }
    void damaged_library();
    void adds_and_changes_rules_data() { add_kind_rows(); }
    void adds_and_changes_rules();
    void heading_level_that_is_no_whole_number_changes_nothing();
    void deletes_the_first_selected_rule_only_in_memory_data() { add_kind_rows(); }
    void deletes_the_first_selected_rule_only_in_memory();
    void moves_rules_and_writes_the_library_data() { add_kind_rows(); }
    void moves_rules_and_writes_the_library();
    void saves_all_rules_data() { add_kind_rows(); }
    void saves_all_rules();
    void failed_write_keeps_list_and_file_data();
    void failed_write_keeps_list_and_file();
    void named_operations_reach_their_own_tab();
    void imports_the_starter_rules();
};

void RuleSettingsTabTest::loads_the_library()
{
    QFETCH(RuleKind, kind);
    TabFixture f(kind, case_of(kind).library);

    QCOMPARE(f.tab->table()->topLevelItemCount(), 3);
    // 10 rows tall, 10 pixels between the form's rows and its buttons.
    QCOMPARE(rows_tall(f.tab->table()), 10);
    // Positions are settled only once the page is on screen, so it has to be shown before the gap
    // is measured.
    f.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    const auto* form_grid = static_cast<QGridLayout*>(f.tab->form()->layout());
    const int last_row = f.tab->kind().fields.back().form_row;
    // The bottom of a QRect is its last pixel row, not the one after it, hence the 1 taken off.
    // With the last form row ending at 99 and the button starting at 110, the gap is 110 - 99 - 1
    // = 10.
    QCOMPARE(f.tab->form()->add_button()->geometry().top() -
                 form_grid->cellRect(last_row, 0).bottom() - 1,
             10);
    QCOMPARE(f.tab->rules().size(), std::size_t{3});
    QCOMPARE(f.cells(1), f.expected.row_1_cells);
    QCOMPARE(f.new_log(), f.expected.loaded_lines());
    QVERIFY(f.app.dialogs().records.empty());
    // Loading must leave no rule marked for editing, or the first "添加规则" would replace a rule and
    // not append one.
    QVERIFY(!f.tab->editing_index());
}

void RuleSettingsTabTest::missing_library()
{
    QFETCH(RuleKind, kind);
    TabFixture f(kind, std::nullopt);

    QCOMPARE(f.tab->table()->topLevelItemCount(), 0);
    // An absent library is no error: a line in the log at most, and no dialog.
    QCOMPARE(f.new_log(), f.expected.missing_log.isEmpty() ? QStringList{}
                                                           : QStringList{f.expected.missing_log});
    QVERIFY(f.app.dialogs().records.empty());

    // The first save with a rule creates the library.
    f.type_pattern(QStringLiteral("added"));
    f.click(QStringLiteral("添加规则"));
    f.click(QStringLiteral("保存所有规则"));
    // The file must hold just the one rule, laid out like any other full save.
    QCOMPARE(f.library(), rewritten(("[" + f.expected.added + "]").toUtf8()));
}

void RuleSettingsTabTest::damaged_library()
{
    QFETCH(RuleKind, kind);
    TabFixture f(kind, case_of(kind).damaged);

    QCOMPARE(f.app.dialogs().records.size(), std::size_t{1});
    const auto& box = f.app.dialogs().records.front();
    QCOMPARE(box.kind, QStringLiteral("error"));
    QCOMPARE(box.title, QStringLiteral("错误"));
    // A reason has to follow the fixed start, so the text must be longer than that start.
    QVERIFY2(box.text.startsWith(f.expected.load_failed) &&
                 box.text.size() > f.expected.load_failed.size(),
             qPrintable(box.text));
    // Where the failure is logged, the line is the same text as in the box. Find and replace shows
    // the box only.
    QCOMPARE(f.new_log(), f.expected.load_failure_logged ? QStringList{box.text} : QStringList{});
    // Rules accepted before the failure stay, in the table and in the list alike. For headings
    // that is one, for the other kinds none.
    QCOMPARE(f.tab->table()->topLevelItemCount(), f.expected.damaged_kept);
    QCOMPARE(static_cast<int>(f.tab->rules().size()), f.expected.damaged_kept);
}

void RuleSettingsTabTest::adds_and_changes_rules()
{
    QFETCH(RuleKind, kind);
    TabFixture f(kind, case_of(kind).library);
    auto& records = f.app.dialogs().records;

    // With no row selected this only warns, and the form stays in adding mode.
    f.click(QStringLiteral("修改规则"));
    f.type_pattern(QStringLiteral("  \t "));
    f.click(QStringLiteral("添加规则"));
    QCOMPARE(f.app.dialog_texts(), (QStringList{"warning|警告|请先选择要编辑的规则",
                                                "warning|警告|" + f.expected.empty_pattern}));

    // An unclosed group cannot be compiled as a regular expression, whatever the kind.
    f.type_pattern(QStringLiteral("("));
    f.click(QStringLiteral("添加规则"));
    QCOMPARE(records.back().kind, QStringLiteral("error"));
    QCOMPARE(records.back().title, QStringLiteral("错误"));
    QVERIFY2(records.back().text.startsWith(f.expected.invalid_pattern) &&
                 records.back().text.size() > f.expected.invalid_pattern.size(),
             qPrintable(records.back().text));
    // A refused rule leaves the list alone and stays in the entry, so the user can correct it
    // without typing it again.
    QCOMPARE(f.tab->rules().size(), std::size_t{3});
    QCOMPARE(f.tab->form()->shown_cells().front(), QStringLiteral("("));

    // A new rule goes to the end, silently, and empties the entries.
    records.clear();
    // The spaces around the text are trimmed when the rule is read, so it is stored as "added".
    f.type_pattern(QStringLiteral(" added "));
    f.click(QStringLiteral("添加规则"));
    QVERIFY(records.empty());
    QCOMPARE(f.rules().back(), f.expected.added);
    QCOMPARE(f.cells(3).front(), QStringLiteral("added"));
    QCOMPARE(f.tab->form()->shown_cells().front(), QString());

    // "修改规则" loads every cell of the row; "添加规则" then replaces that row.
    f.select({1});
    f.click(QStringLiteral("修改规则"));
    QCOMPARE(f.tab->form()->shown_cells(), f.expected.row_1_cells);
    QCOMPARE(f.tab->editing_index(), std::optional<int>(1));
    QVERIFY(records.empty());
    f.type_pattern(QStringLiteral("new"));
    f.click(QStringLiteral("添加规则"));
    QCOMPARE(f.app.dialog_texts(), QStringList{"information|成功|" + f.expected.changed});
    // The rule is replaced at its own position, with the types the form gives it.
    QCOMPARE(f.rules().at(1), f.expected.changed_row_1);
    // The row shows the text from the form and not the stored value: a heading's level still reads
    // "03" here, although the rule now holds the number 3.
    QStringList changed_cells = f.expected.row_1_cells;
    changed_cells[0] = QStringLiteral("new");
    QCOMPARE(f.cells(1), changed_cells);
    QCOMPARE(f.tab->rules().size(), std::size_t{4});
    // Finishing an edit ends editing mode, so the next "添加规则" appends again.
    QVERIFY(!f.tab->editing_index());
    QCOMPARE(f.tab->form()->shown_cells().front(), QString());
    QCOMPARE(f.tab->form()->shown_cells().back(), QString());

    // Nothing reaches the file before a save or a move.
    QCOMPARE(f.library(), f.expected.library);
}

void RuleSettingsTabTest::heading_level_that_is_no_whole_number_changes_nothing()
{
    TabFixture f(RuleKind::heading, case_of(RuleKind::heading).library);
    f.select({1});
    f.click(QStringLiteral("修改规则"));
    f.type_pattern(QStringLiteral("new"));
    static_cast<vellumora::dialogs::TextSpinBox*>(f.tab->form()->editor("level"))
        ->set_text_value(QStringLiteral("abc"));

    // This is refused without any message. The rule, the editing position and the typed text all
    // stay, so the user can go on correcting the level.
    f.click(QStringLiteral("添加规则"));

    QVERIFY(f.app.dialogs().records.empty());
    QCOMPARE(f.cells(1), f.expected.row_1_cells);
    QCOMPARE(f.tab->editing_index(), std::optional<int>(1));
    // The new pattern and the wrong level both remain in the form, next to the remark that was
    // loaded.
    QCOMPARE(f.tab->form()->shown_cells(), (QStringList{"new", "abc", "y"}));

    // A whole number outside the arrows' range is taken as it is.
    static_cast<vellumora::dialogs::TextSpinBox*>(f.tab->form()->editor("level"))
        ->set_text_value(QStringLiteral("15"));
    f.click(QStringLiteral("添加规则"));
    QCOMPARE(f.rules().at(1), QStringLiteral(R"(["new",15,"y"])"));
}

void RuleSettingsTabTest::deletes_the_first_selected_rule_only_in_memory()
{
    QFETCH(RuleKind, kind);
    TabFixture f(kind, case_of(kind).library);
    const QStringList before = f.rules();
    const QStringList row_2 = f.cells(2);

    // The warning recorded here remains the only record of the test: the deletion further down
    // neither asks nor reports.
    f.click(QStringLiteral("删除选中规则"));
    QCOMPARE(f.app.dialog_texts(), QStringList{"warning|警告|请先选择要删除的规则"});

    f.select({0});
    f.click(QStringLiteral("修改规则"));
    // Rule 0 is being edited while rules 1 and 2 are selected. Only rule 1, the first of the
    // selection, may go.
    f.select({1, 2});
    f.click(QStringLiteral("删除选中规则"));

    QCOMPARE(f.app.dialogs().records.size(), std::size_t{1});
    QCOMPARE(f.rules(), (QStringList{before[0], before[2]}));
    QCOMPARE(f.tab->table()->topLevelItemCount(), 2);
    QCOMPARE(f.cells(1), row_2);
    // The editing position is dropped even though another rule was deleted, and the pattern entry
    // is emptied with it.
    QVERIFY(!f.tab->editing_index());
    QCOMPARE(f.tab->form()->shown_cells().front(), QString());
    // The file still holds the deleted rule, as a deletion is not written until the next save or
    // move.
    QCOMPARE(f.library(), f.expected.library);

    // With the editing position gone, "添加规则" appends.
    f.type_pattern(QStringLiteral("added"));
    f.click(QStringLiteral("添加规则"));
    // Two rules were left and one was appended. Had the editing position survived, rule 0 would
    // have been replaced and the count would be 2.
    QCOMPARE(f.rules().size(), qsizetype{3});
    QCOMPARE(QString::fromStdString(f.tab->rules().back()[0].get<std::string>()), QStringLiteral("added"));
    QCOMPARE(f.rules().mid(0, 2), (QStringList{before[0], before[2]}));
}

void RuleSettingsTabTest::moves_rules_and_writes_the_library()
{
    QFETCH(RuleKind, kind);
    TabFixture f(kind, case_of(kind).library);
    const QStringList before = f.rules();

    f.click(QStringLiteral("上移"));
    QCOMPARE(f.app.dialog_texts(), QStringList{"warning|警告|请先选择要移动的规则"});
    f.app.dialogs().records.clear();

    // At the ends nothing happens and nothing is written.
    f.select({0});
    f.click(QStringLiteral("上移"));
    f.select({2});
    f.click(QStringLiteral("下移"));
    QCOMPARE(f.rules(), before);
    // The library was written in a compact layout that a save would change, so equal bytes prove
    // that nothing was written.
    QCOMPARE(f.library(), f.expected.library);
    QCOMPARE(f.new_log(), f.expected.loaded_lines());

    // A move carries the editing position and the selection with its rule and
    // writes the whole list, silently.
    const qsizetype log_before = f.new_log().size();
    f.select({0});
    // Puts rule 0 into editing before it moves, to check that the editing position follows it from
    // 0 to 1.
    f.click(QStringLiteral("修改规则"));
    f.click(QStringLiteral("下移"));
    QCOMPARE(f.rules(), (QStringList{before[1], before[0], before[2]}));
    QCOMPARE(f.selected_rows(), QList<int>{1});
    QCOMPARE(f.tab->editing_index(), std::optional<int>(1));
    QVERIFY(f.app.dialogs().records.empty());
    QCOMPARE(f.new_log().mid(log_before), QStringList{f.expected.saved_log});
    // The expected file is built from the saved form, not from the loaded one, because a move also
    // writes headings and remarks evened out.
    const Json saved = Json::parse(f.expected.saved.toStdString());
    QCOMPARE(
        f.library(),
        rewritten(QByteArray::fromStdString(Json::array({saved[1], saved[0], saved[2]}).dump())));

    // Works without selecting again, since the selection went to row 1 together with the rule.
    f.click(QStringLiteral("上移"));
    QCOMPARE(f.rules(), before);
    QCOMPARE(f.selected_rows(), QList<int>{0});
    QCOMPARE(f.tab->editing_index(), std::optional<int>(0));
    QCOMPARE(f.library(), rewritten(f.expected.saved));

    // "添加规则" still replaces the rule "修改规则" loaded.
    f.type_pattern(QStringLiteral("changed"));
    // The editing position has gone from 0 to 1 and back, so the change must land on row 0 and
    // leave the others as they were.
    f.click(QStringLiteral("添加规则"));
    QCOMPARE(f.app.dialog_texts(), QStringList{"information|成功|" + f.expected.changed});
    QCOMPARE(f.cells(0).front(), QStringLiteral("changed"));
    QCOMPARE(f.rules().mid(1), before.mid(1));
}

void RuleSettingsTabTest::saves_all_rules()
{
    QFETCH(RuleKind, kind);
    TabFixture f(kind, case_of(kind).library);
    const qsizetype log_before = f.new_log().size();

    f.click(QStringLiteral("保存所有规则"));

    QCOMPARE(f.library(), rewritten(f.expected.saved));
    QCOMPARE(f.new_log().mid(log_before), QStringList{f.expected.saved_log});
    QCOMPARE(f.app.dialog_texts(), QStringList{"information|成功|已保存 3 条规则到配置文件"});

    // An empty list is never written.
    for (int i = 0; i < 3; ++i) {
        f.select({0});
        // The remaining rules shift up after each deletion, so deleting row 0 three times empties
        // a list of three.
        f.click(QStringLiteral("删除选中规则"));
    }
    f.app.dialogs().records.clear();
    f.click(QStringLiteral("保存所有规则"));
    QCOMPARE(f.app.dialog_texts(), QStringList{"warning|警告|" + f.expected.nothing_to_save});
    // The file keeps the three rules saved before: refusing to write an empty list also means that
    // this button cannot clear a library.
    QCOMPARE(f.library(), rewritten(f.expected.saved));
    // Only the first save was logged. The refused one leaves a warning and no log line.
    QCOMPARE(f.new_log().mid(log_before).size(), qsizetype{1});
}

void RuleSettingsTabTest::failed_write_keeps_list_and_file_data()
{
    QTest::addColumn<RuleKind>("kind");
    QTest::addColumn<bool>("read_only_folder");
    // A folder in the library's place is tried for every kind, the read-only configuration folder
    // for headings only.
    for (const KindCase& each : cases()) {
        QTest::addRow("%s, library is a folder", qPrintable(library_file(each.kind)))
            << each.kind << false;
    }
    QTest::newRow("heading library, read-only configuration folder") << RuleKind::heading << true;
}

void RuleSettingsTabTest::failed_write_keeps_list_and_file()
{
    QFETCH(RuleKind, kind);
    QFETCH(bool, read_only_folder);
#ifndef _WIN32
    // Permission bits do not hold back the superuser, so the write would succeed and the test
    // would have nothing to show.
    if (read_only_folder && geteuid() == 0) {
        QSKIP("the superuser writes into read-only folders");
    }
#endif
    // The read-only variant needs a library whose bytes can be compared afterwards. It is written
    // while the folder still allows it. The other variant needs the path free for a folder.
    TabFixture f(kind, read_only_folder ? std::optional(case_of(kind).library) : std::nullopt);
    const QString path = f.app.config_path(library_file(f.expected.kind));
    QFile::Permissions folder_permissions;
    if (read_only_folder) {
        const QString folder = QFileInfo(path).absolutePath();
        // Remembered so that the folder can be given back its permissions after the two attempts.
        folder_permissions = QFile::permissions(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    } else {
        // A folder that is not empty cannot be replaced by a file that is renamed onto it.
        QVERIFY(QDir().mkpath(path + "/inside"));
    }
    f.type_pattern(QStringLiteral("added"));
    f.click(QStringLiteral("添加规则"));
    f.type_pattern(QStringLiteral("second"));
    f.click(QStringLiteral("添加规则"));
    const QStringList before = f.rules();
    const qsizetype log_before = f.new_log().size();
    f.app.dialogs().records.clear();

    f.click(QStringLiteral("保存所有规则"));
    // A copy taken between the two attempts, so that the dialogs after the move can be compared
    // with those of the save alone.
    const QStringList boxes = f.app.dialog_texts();
    f.select({0});
    f.click(QStringLiteral("下移"));
    const QStringList after_move = f.app.dialog_texts();

    if (read_only_folder) {
        // Comes ahead of all checks, because a failed check returns from the function at once and
        // would leave the folder read-only.
        QFile::setPermissions(QFileInfo(path).absolutePath(), folder_permissions);
        QCOMPARE(f.library(), f.expected.library);
    } else {
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QFileInfo::exists(path + "/inside"));
    }
    QCOMPARE(boxes.size(), qsizetype{1});
    QVERIFY2(boxes.front().startsWith("error|错误|" + f.expected.save_failed),
             qPrintable(boxes[0]));
    QCOMPARE(after_move, boxes);  // a failed silent save shows nothing
    // A line is logged only for a save that worked, so neither attempt adds one.
    QCOMPARE(f.new_log().size(), log_before);
    // The move itself stays in the list, to be written by the next save.
    QCOMPARE(f.rules().size(), before.size());
    // The two rules have changed places although the file could not be written: a failed save does
    // not undo the move.
    QCOMPARE(f.rules()[0], before[1]);
    QCOMPARE(f.rules()[1], before[0]);
}

void RuleSettingsTabTest::named_operations_reach_their_own_tab()
{
    AppFixture app;
    app.start();
    // The libraries hold one, two, three and no rules, so a tab that read the wrong file would
    // show up by its count alone.
    app.write_config(library_file(RuleKind::heading), R"([["h",1,""]])");
    app.write_config(library_file(RuleKind::replace), R"([["r","",""],["r","",""]])");
    app.write_config(library_file(RuleKind::filename), R"([["f","",""],["f","",""],["f","",""]])");
    app.write_config(library_file(RuleKind::string_style), "[]");
    const std::unique_ptr<QDialog> dialog = app.app().build_settings_dialog();
    auto* notebook = dialog->findChild<QTabWidget*>();
    // Available only once the settings dialog has been built, which is why this follows
    // build_settings_dialog().
    RuleSettingsTabs& tabs = *app.app().settings_dialog->rule_tabs();

    const QStringList frames{"正则表达式规则配置", "正则查找与替换规则配置",
                             "正则修改文件名规则配置", "正则匹配字符串样式规则配置"};
    // The rule tabs take up the first four places of the notebook, in the order of the titles
    // above.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(notebook->widget(i)->findChild<QGroupBox*>()->title(), frames[i]);
    }
    QCOMPARE(tabs.settings_regex_rules().size(), std::size_t{1});
    QCOMPARE(tabs.settings_replace_rules().size(), std::size_t{2});
    QCOMPARE(tabs.settings_filename_rules().size(), std::size_t{3});
    QCOMPARE(tabs.settings_string_style_rules().size(), std::size_t{0});

    tabs.tab(RuleKind::filename)->table()->topLevelItem(0)->setSelected(true);
    tabs.edit_filename_rule_in_settings();
    // Only the file name tab may enter editing mode, and the heading tab's position must stay
    // unset.
    QCOMPARE(tabs.settings_filename_editing_index(), std::optional<int>(0));
    QVERIFY(!tabs.settings_editing_index());
    tabs.delete_filename_rule_in_settings();
    tabs.save_all_filename_rules_in_settings(true);
    // One of the three file name rules was deleted, and the save writes the two that are left.
    QCOMPARE(app.read_config(library_file(RuleKind::filename)),
             rewritten(R"([["f","",""],["f","",""]])"));
    // Still in the compact layout written above, so the save did not touch the neighbouring
    // library.
    QCOMPARE(app.read_config(library_file(RuleKind::replace)),
             QByteArray(R"([["r","",""],["r","",""]])"));
    QCOMPARE(app.log_messages().back(), QStringLiteral("已保存所有正则修改文件名规则"));
}

// The shipped heading levels go into the library by a merge save that skips
// what it holds already; the table gains them after its own rules, saved or
// not, and only the heading and find-and-replace tabs offer them.
void RuleSettingsTabTest::imports_the_starter_rules()
{
    const QByteArray own = R"([["^[一二三四五六七八九十百]+、", 1, "我的"], ["^第.章", 1, ""]])";
    TabFixture f(RuleKind::heading, own);
    // This rule is added but never saved, to tell what the import does to the list from what it
    // does to the file.
    f.type_pattern(QStringLiteral("^附件"));
    f.click(QStringLiteral("添加规则"));
    f.click(QStringLiteral("导入内置规则"));

    const QStringList rules = f.rules();
    // Two rules from the file, the unsaved one and three imported. The fourth shipped rule is
    // already in the library and is skipped.
    QCOMPARE(rules.size(), 2 + 1 + 3);
    QCOMPARE(rules.mid(0, 2), (QStringList{R"(["^[一二三四五六七八九十百]+、",1,"我的"])",
                                           R"(["^第.章",1,""])"}));
    QVERIFY(rules[2].startsWith(R"(["^附件",)"));
    QCOMPARE(rules[3], QStringLiteral(R"(["^[（(][一二三四五六七八九十百]+[）)]",2,"二级标题: （一）"])"));
    QCOMPARE(f.tab->table()->topLevelItemCount(), 6);
    Json stored = Json::parse(f.library().toStdString());
    // The file gains the three imported rules but not the unsaved one, so its index 2 matches
    // index 3 of the list.
    QCOMPARE(stored.size(), std::size_t{2 + 3});
    QCOMPARE(dumped(stored[0]), rules[0]);
    QCOMPARE(dumped(stored[2]), rules[3]);
    // The merge save indents by two spaces, unlike the full rewrite with its four, so the layout
    // shows which way the file was written.
    QVERIFY(f.library().contains("\n  [\n    \"^[（(]"));

    const QByteArray imported = f.library();
    // Everything shipped is in the library by now, so a second import must change neither the file
    // nor the table and reports 0 imported and 4 skipped.
    f.click(QStringLiteral("导入内置规则"));
    QCOMPARE(f.library(), imported);
    QCOMPARE(f.tab->table()->topLevelItemCount(), 6);
    QCOMPARE(f.app.dialog_texts(),
             (QStringList{QStringLiteral("information|成功|已导入 3 条内置规则，跳过 1 条已有的规则"),
                          QStringLiteral("information|成功|已导入 0 条内置规则，跳过 4 条已有的规则")}));

    TabFixture punctuation(RuleKind::replace, std::nullopt);
    punctuation.click(QStringLiteral("导入内置规则"));
    // With no library there is nothing to skip, so every shipped find-and-replace rule arrives.
    QCOMPARE(punctuation.tab->table()->topLevelItemCount(), 12);
    for (const RuleKind kind : {RuleKind::filename, RuleKind::string_style}) {
        TabFixture other(kind, std::nullopt);
        // button() throws when no button has the caption, so the exception is the proof that these
        // two tabs do not offer the import.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, other.button(QStringLiteral("导入内置规则")));
    }
}

QTEST_MAIN(RuleSettingsTabTest)
#include "rule_settings_tab_test.moc"
