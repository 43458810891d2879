// The rule panels' ways to the rule libraries: the saved-rule pickers and
// "保存勾选规则", driven through their widgets on real library files.
#include "../json/platform_text.h"
#include "step_dialog_driver.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/step/saved_rule_picker.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>

using vellumora::dialogs::RulePanel;
using vellumora::dialogs::SavedRulePicker;
using vellumora::dialogs::StepConfigDialog;
using vellumora::model::RuleKind;
using namespace vellumora::testing;

// Runs the program on library files written for each case and works the rule panels by their
// buttons and table cells. `compose` sets the scene in a fixed order: library file, start-up, step
// dialog, then the working rules and their checks. From there a test either opens a picker, which
// copies library rules into the panel's working list, or presses the save button, which merges
// checked rules into the library. Outcomes are read from the panel's state, the table rows, the
// log lines, the recorded message boxes and the bytes of the file. The kinds differ in messages,
// layout and duplicate handling, so the tables spell these out for each.
Q_DECLARE_METATYPE(RuleKind)

namespace {

// The step type whose panel holds the kind's rules.
const char* type_of(RuleKind kind)
{
    // Indexed by the enum's numeric value, so the order must follow RuleKind. A kind added there
    // needs its entry here, or the lookup reads past the end.
    static const char* const types[] = {"正则匹配标题", "正则查找与替换", "正则修改文件名",
                                        "正则匹配字符串样式"};
    return types[static_cast<int>(kind)];
}

QString library_file(RuleKind kind)
{
    const std::string_view name = vellumora::model::rule_kind_info(kind).file_name;
    // Built from pointer and length, because a string view need not end in a null character.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QByteArray platform_bytes(const char* text)
{
    // The expected files are written in this source with bare line feeds, while saved libraries
    // are compared byte for byte.
    return QByteArray::fromStdString(with_platform_line_ends(text));
}

// Starts the program with the kind's library holding `library` (none when
// null), opens the step dialog on the kind's panel and composes `working`
// ("|"-separated editor texts per rule), checking the rules at `checked`.
RulePanel* compose(AppFixture& fixture, RuleKind kind, const QByteArray& library,
                   const QStringList& working, const QList<int>& checked)
{
    // Null and empty differ here: `QByteArray()` leaves the library missing, while
    // `QByteArray("")` writes a file with no content. The file has to be in place before start-up,
    // which already reads the heading library.
    if (!library.isNull()) {
        fixture.write_config(library_file(kind), library);
    }
    fixture.start();
    // Start-up reads the heading library too and reports a damaged one itself.
    fixture.dialogs().records.clear();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, QString::fromUtf8(type_of(kind)));
    RulePanel* panel = dialog.rule_panel(kind);
    // Splitting keeps empty parts, so "^二|2|" still fills three editors, the last with nothing.
    for (const QString& rule : working) {
        fill_form(*panel->form(), rule.split(QLatin1Char('|')));
        click(panel->form()->add_button());
    }
    // A rule just added is unchecked, so one press on column 0 checks it. Naming a row twice would
    // uncheck it again.
    for (int row : checked) {
        press_cell(panel->table(), row, 0);
    }
    return panel;
}

// Gives null both when no picker is built and when its window does not appear in time, so one
// check in the caller covers both. The picker is shown without a nested event loop, which lets the
// test go on to press its buttons.
SavedRulePicker* show_picker(AppFixture& fixture, RuleKind kind)
{
    SavedRulePicker* picker = fixture.app().step_config_dialog().build_saved_rule_picker(kind);
    if (picker != nullptr) {
        picker->show();
        // The caller takes a picture of the picker and sends it mouse presses, so its window must
        // be on screen first.
        if (!QTest::qWaitForWindowExposed(picker)) {
            return nullptr;
        }
    }
    return picker;
}

}  // namespace

// Each test makes its own AppFixture, so no rules, log lines or boxes carry over from one data row
// to the next.
class SavedRulesTest : public QObject {
    Q_OBJECT

private slots:
    void picker_adds_checked_rules_data();
    void picker_adds_checked_rules();
    void picker_refuses_a_library_data();
    void picker_refuses_a_library();
    void picker_of_unaccepted_records_adds_nothing();
    void saving_checked_rules_data();
    void saving_checked_rules();
    void check_cells_and_highlighting_data();
    void check_cells_and_highlighting();
};

void SavedRulesTest::picker_adds_checked_rules_data()
{
    QTest::addColumn<RuleKind>("kind");
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QStringList>("working");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("shown");  // the picker's rows
    QTest::addColumn<QList<int>>("picks");   // rows pressed; -1 presses "全选"
    QTest::addColumn<QString>("rules");      // the working list afterwards
    QTest::addColumn<QStringList>("rows");   // the panel's rows afterwards
    // Empty when no line is to be logged.
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("box");

    // Four of the five records are shown; the one with four elements is left out. Both 第 records
    // meet the rule already listed, which keeps its place and check and ends with the later
    // remark, 新. Updating a remark does not count as adding, so the messages say 2. The level "2"
    // stays a string, and the missing remark becomes an empty one.
    QTest::newRow("heading: a later record's remark wins, 2 elements, level as stored")
        << RuleKind::heading
        << QByteArray(R"([["^第.章", 1, "旧"], ["^附录", "2"], ["^第.章", 1, "新"],
                         ["^x", 1, "a", "b"], ["^节", 2, "节"]])")
        << QStringList{"^第.章|1|手工"} << QStringLiteral("选择保存的规则") << 700
        << QStringList{"|^第.章|1|旧", "|^附录|2|", "|^第.章|1|新", "|^节|2|节"} << QList<int>{-1}
        << QStringLiteral(R"([["^第.章",1,"新"],["^附录","2",""],["^节",2,"节"]])")
        << QStringList{"✓|^第.章|1|新", "|^附录|2|", "|^节|2|节"}
        << QStringLiteral("已添加 2 条保存的正则表达式规则")
        << QStringLiteral("information|成功|已添加 2 条规则");
    // Row 2 is pressed before row 0, yet "first" wins: the records are taken in table order, not
    // in the order of the presses. The pair e, f is already listed and keeps the remark "mine",
    // unlike the heading case above.
    QTest::newRow("find and replace: the earlier record wins, a listed key is skipped")
        << RuleKind::replace
        << QByteArray(R"([["a", "b", "first"], ["c", "d"], ["a", "b", "second"], ["e", "f", "g"]])")
        << QStringList{"e|f|mine"} << QStringLiteral("选择保存的替换规则") << 700
        << QStringList{"|a|b|first", "|c|d|", "|a|b|second", "|e|f|g"} << QList<int>{3, 2, 0, 1}
        << QStringLiteral(R"([["e","f","mine"],["a","b","first"],["c","d",""]])")
        << QStringList{"✓|e|f|mine", "|a|b|first", "|c|d|"}
        << QStringLiteral("已添加 2 条保存的替换规则")
        << QStringLiteral("information|成功|已添加 2 条规则");
    // The one picked record is listed already, so nothing is added: no log line, the working
    // remark stays, and the box is a notice instead of a success.
    QTest::newRow("file name: only a listed key picked")
        << RuleKind::filename << QByteArray(R"([["x", "y"], ["_v\\d", "", "去版本"]])")
        << QStringList{"x|y|mine"} << QStringLiteral("选择保存的文件名规则") << 700
        << QStringList{"|x|y|", "|_v\\d||去版本"} << QList<int>{0}
        << QStringLiteral(R"([["x","y","mine"]])") << QStringList{"✓|x|y|mine"} << QString()
        << QStringLiteral("information|提示|没有添加新规则");
    // 重要 is skipped although its font, size and colours differ from the listed rule, because the
    // pattern decides alone. The table shows 1, 0 and "" as 是, 否 and 否, but the working list keeps
    // the stored values, so 14 remains a number. The blank parts of the working rule leave the
    // form's defaults, such as 宋体 and 12, and the space before its remark is dropped.
    QTest::newRow("string style: the pattern alone is the key, values as stored")
        << RuleKind::string_style
        << QByteArray(R"([["重要", "黑体", "20", "红色", true, false, false, "浅蓝", "提示"],
                         ["8个", "宋体"],
                         ["数字", "Arial", 14, "蓝色", 1, 0, "", "黄色", "r"]])")
        << QStringList{"重要|||||||| 手工"} << QStringLiteral("选择保存的字符串样式规则") << 900
        << QStringList{"|重要|黑体|20|红色|是|否|否|浅蓝|提示",
                       "|数字|Arial|14|蓝色|是|否|否|黄色|r"}
        << QList<int>{-1}
        << QStringLiteral(R"([["重要","宋体","12","黑色",false,false,false,"无","手工"],)"
                          R"(["数字","Arial",14,"蓝色",1,0,"","黄色","r"]])")
        << QStringList{"✓|重要|宋体|12|黑色|否|否|否|无|手工",
                       "|数字|Arial|14|蓝色|是|否|否|黄色|r"}
        << QStringLiteral("已添加 1 条保存的字符串样式规则")
        << QStringLiteral("information|成功|已添加 1 条规则");
}

void SavedRulesTest::picker_adds_checked_rules()
{
    QFETCH(RuleKind, kind);
    QFETCH(QByteArray, library);
    QFETCH(QStringList, working);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, picks);
    QFETCH(QString, rules);
    QFETCH(QStringList, rows);
    QFETCH(QString, log);
    QFETCH(QString, box);

    AppFixture fixture;
    // The first working rule is checked so that the rows afterwards show whether its check mark
    // survived the adding.
    RulePanel* panel = compose(fixture, kind, library, working, {0});
    // Start-up and composing may have logged lines already; counting them here lets the later
    // check look at the new ones alone.
    const QStringList log_before = fixture.log_messages();
    SavedRulePicker* picker = show_picker(fixture, kind);
    QVERIFY(picker != nullptr);
    QCOMPARE(picker->windowTitle(), title);
    QCOMPARE(picker->size(), QSize(width, 500));
    QCOMPARE(picker->parentWidget(), fixture.app().step_config_dialog().dialog());
    // Samples a pixel just inside the corner to see that the picker is painted in the style's
    // standard window colour.
    QCOMPARE(picker->grab().toImage().pixelColor(1, 1),
             QApplication::style()->standardPalette().color(QPalette::Window));
    QCOMPARE(table_rows(picker->table()), shown);

    for (int row : picks) {
        if (row < 0) {
            click(picker->select_all_button());
        } else {
            press_cell(picker->table(), row, 0);
        }
    }
    click(picker->confirm_button());

    QVERIFY(!picker->isVisible());
    QCOMPARE(compact(panel->state().rules), rules);
    // The check flags are a list parallel to the rules, so each added rule must bring a flag of
    // its own.
    QCOMPARE(panel->state().selection.size(), panel->state().rules.size());
    QCOMPARE(table_rows(panel->table()), rows);
    QCOMPARE(fixture.log_messages().mid(log_before.size()),
             log.isEmpty() ? QStringList{} : QStringList{log});
    // Exactly one box is expected. `compose` cleared whatever start-up had recorded, so nothing
    // from there is counted.
    QCOMPARE(fixture.dialog_texts(), QStringList{box});
}

void SavedRulesTest::picker_refuses_a_library_data()
{
    QTest::addColumn<RuleKind>("kind");
    QTest::addColumn<QByteArray>("library");  // null: no file
    QTest::addColumn<QString>("box");         // for an error, its start
    QTest::newRow("heading, no file") << RuleKind::heading << QByteArray()
                                      << QStringLiteral("warning|警告|没有找到保存的规则配置文件");
    QTest::newRow("find and replace, no file")
        << RuleKind::replace << QByteArray()
        << QStringLiteral("warning|警告|没有找到保存的替换规则配置文件");
    QTest::newRow("file name, no file")
        << RuleKind::filename << QByteArray()
        << QStringLiteral("warning|警告|没有找到保存的文件名规则配置文件");
    QTest::newRow("string style, no file")
        << RuleKind::string_style << QByteArray()
        << QStringLiteral("warning|警告|没有找到保存的字符串样式规则配置文件");
    // Valid JSON despite the blanks, so this is a warning about having no rules and not a loading
    // error.
    QTest::newRow("empty list") << RuleKind::filename << QByteArray(" [ ] ")
                                << QStringLiteral("warning|警告|没有保存的规则");
    // The file exists but holds no bytes. That is a loading error, unlike the missing file of the
    // first row.
    QTest::newRow("empty file") << RuleKind::heading << QByteArray("")
                                << QStringLiteral("error|错误|加载保存的规则时出错: ");
    QTest::newRow("not JSON") << RuleKind::replace << QByteArray(R"([["a", "b")")
                              << QStringLiteral("error|错误|加载保存的规则时出错: ");
    // This parses, but a library must be a list at the top level, so it is reported like broken
    // JSON.
    QTest::newRow("not a list") << RuleKind::string_style << QByteArray(R"({"a": 1})")
                                << QStringLiteral("error|错误|加载保存的规则时出错: ");
}

void SavedRulesTest::picker_refuses_a_library()
{
    QFETCH(RuleKind, kind);
    QFETCH(QByteArray, library);
    QFETCH(QString, box);
    AppFixture fixture;
    RulePanel* panel = compose(fixture, kind, library, {}, {});

    // No picker is built, so the button returns without a nested loop.
    click(panel->load_saved_button());

    const QStringList texts = fixture.dialog_texts();
    QCOMPARE(texts.size(), 1);
    // A box text ending in ": " stands for the fixed start of an error message. The size check
    // makes sure that some detail follows it.
    if (box.endsWith(QStringLiteral(": "))) {
        QVERIFY2(texts[0].startsWith(box) && texts[0].size() > box.size(), qPrintable(texts[0]));
    } else {
        QCOMPARE(texts[0], box);
    }
    // The refusal must not leave a picker behind among the dialog's children.
    QCOMPARE(fixture.app().step_config_dialog().dialog()->findChild<SavedRulePicker*>(), nullptr);
    QVERIFY(panel->state().rules.empty());
}

void SavedRulesTest::picker_of_unaccepted_records_adds_nothing()
{
    AppFixture fixture;
    // None of the three records is accepted: one has a single element, one has four, and one is no
    // list at all. The library itself is a list that is not empty, so the picker opens without
    // rows, where an empty list would have brought a warning instead.
    RulePanel* panel =
        compose(fixture, RuleKind::heading, R"([["a"], ["a", 1, "b", "c"], "a"])", {}, {});
    SavedRulePicker* picker = show_picker(fixture, RuleKind::heading);
    QVERIFY(picker != nullptr);
    QCOMPARE(picker->table()->topLevelItemCount(), 0);

    // With no rows to check, confirming still closes the picker and says that nothing was added.
    click(picker->select_all_button());
    click(picker->confirm_button());
    QVERIFY(!picker->isVisible());
    QCOMPARE(fixture.dialog_texts(), QStringList{"information|提示|没有添加新规则"});

    // Cancelling a second picker changes nothing either.
    picker = show_picker(fixture, RuleKind::heading);
    click(picker->select_all_button());
    click(button_in(picker, QStringLiteral("取消")));
    QVERIFY(!picker->isVisible());
    QVERIFY(panel->state().rules.empty());
    // The one box is from the confirmed picker; cancelling brings none.
    QCOMPARE(fixture.dialog_texts().size(), 1);
}

void SavedRulesTest::saving_checked_rules_data()
{
    QTest::addColumn<RuleKind>("kind");
    QTest::addColumn<QByteArray>("stored");  // null: no file
    QTest::addColumn<QStringList>("working");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QByteArray>("expected");  // null: no file
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("box");  // empty: none; an error's start ends in ": "

    // Just the checked second rule is written. Its level is a number, and its empty remark is
    // still written as the third element.
    QTest::newRow("heading, no file yet: 3-element arrays, 2 blanks")
        << RuleKind::heading << QByteArray() << QStringList{"^一|1|章", "^二|2|"} << QList<int>{1}
        << platform_bytes("[\n  [\n    \"^二\",\n    2,\n    \"\"\n  ]\n]")
        << QStringLiteral("已保存勾选的正则表达式规则")
        << QStringLiteral("information|成功|已保存 1 条规则到配置文件");
    // The stored order holds: 一 and 二 are updated where they stand and 三 is appended, although the
    // panel lists 二, 三, 一. The box counts 3, two updates and one new rule, whereas the picker's
    // count leaves updates out.
    QTest::newRow("heading, remarks updated in place count too")
        << RuleKind::heading << QByteArray(R"([["^一", 1], ["^二", 2, "旧"]])")
        << QStringList{"^二|2|新", "^三|3|", "^一|1|章"} << QList<int>{0, 1, 2}
        << platform_bytes(
               "[\n  [\n    \"^一\",\n    1,\n    \"章\"\n  ],\n"
               "  [\n    \"^二\",\n    2,\n    \"新\"\n  ],\n"
               "  [\n    \"^三\",\n    3,\n    \"\"\n  ]\n]")
        << QStringLiteral("已保存勾选的正则表达式规则")
        << QStringLiteral("information|成功|已保存 3 条规则到配置文件");
    // The pair a, b finds its record and changes the remark to y. The pair a, c shares just the
    // find text, so it is appended as a rule of its own.
    QTest::newRow("find and replace, matched on find and replace")
        << RuleKind::replace << QByteArray(R"([["a", "b", "x"]])") << QStringList{"a|b|y", "a|c|"}
        << QList<int>{0, 1}
        << platform_bytes(
               "[\n  [\n    \"a\",\n    \"b\",\n    \"y\"\n  ],\n"
               "  [\n    \"a\",\n    \"c\",\n    \"\"\n  ]\n]")
        << QStringLiteral("已保存勾选的替换正则表达式规则")
        << QStringLiteral("information|成功|已保存 2 条规则到配置文件");
    // The stored rule matches no checked one and stays first. The unchecked d, e, f is not
    // written, and success shows in the log alone.
    QTest::newRow("file name keeps stored rules, 4 blanks, no box")
        << RuleKind::filename << QByteArray(R"([["old", "new", "keep"]])")
        << QStringList{"a|b|c", "d|e|f"} << QList<int>{0}
        << platform_bytes(
               "[\n    [\n        \"old\",\n        \"new\",\n        \"keep\"\n    ],\n"
               "    [\n        \"a\",\n        \"b\",\n        \"c\"\n    ]\n]")
        << QStringLiteral("已保存勾选的文件名规则") << QString();
    // The whole record of x is exchanged, not just its remark, and the blank check parts are
    // written as false. The one-element record ["y"] is carried over, although it is too short to
    // be a full rule.
    QTest::newRow("string style replaces the same pattern in place, no box")
        << RuleKind::string_style
        << QByteArray(R"([["x", "宋体", "12", "黑色", false, false, false, "无", "旧"], ["y"]])")
        << QStringList{"x|黑体|20|红色|是|||浅灰|新"} << QList<int>{0}
        << platform_bytes(
               "[\n    [\n        \"x\",\n        \"黑体\",\n        \"20\",\n"
               "        \"红色\",\n        true,\n        false,\n        false,\n"
               "        \"浅灰\",\n        \"新\"\n    ],\n    [\n        \"y\"\n    ]\n]")
        << QStringLiteral("已保存勾选的字符串样式规则") << QString();
    // The heading and find-and-replace panels warn when nothing is checked, and no file is
    // created.
    QTest::newRow("heading, nothing checked: nothing written")
        << RuleKind::heading << QByteArray() << QStringList{"^一|1|"} << QList<int>{}
        << QByteArray() << QString() << QStringLiteral("warning|警告|请先勾选要保存的规则");
    // The stored text is compact, so a rewrite would show up as added line breaks and blanks.
    QTest::newRow("find and replace, nothing checked")
        << RuleKind::replace << QByteArray(R"([["a","b"]])") << QStringList{} << QList<int>{}
        << QByteArray(R"([["a","b"]])") << QString()
        << QStringLiteral("warning|警告|请先勾选要保存的规则");
    // Unlike the two kinds above, this one gives no warning; it logs its usual line and creates no
    // file.
    QTest::newRow("file name, nothing checked: only the log line")
        << RuleKind::filename << QByteArray() << QStringList{"a|b|"} << QList<int>{} << QByteArray()
        << QStringLiteral("已保存勾选的文件名规则") << QString();
    QTest::newRow("string style, nothing checked: the file is not rewritten")
        << RuleKind::string_style << QByteArray(R"([["y"]])") << QStringList{} << QList<int>{}
        << QByteArray(R"([["y"]])") << QStringLiteral("已保存勾选的字符串样式规则") << QString();
    // Nothing is checked here either, yet the log line is missing, so the library's state matters
    // even when there is nothing to write.
    QTest::newRow("file name, nothing checked, library not a list: no line")
        << RuleKind::filename << QByteArray(R"({"a": "b"})") << QStringList{"a|b|"} << QList<int>{}
        << QByteArray(R"({"a": "b"})") << QString() << QString();
    QTest::newRow("string style, nothing checked, damaged library: no line")
        << RuleKind::string_style << QByteArray(R"([["y", )") << QStringList{} << QList<int>{}
        << QByteArray(R"([["y", )") << QString() << QString();
    // A library that cannot be parsed is not replaced by the checked rule. The heading panel
    // reports the error, while the file name row below keeps quiet.
    QTest::newRow("heading, damaged library left as it was")
        << RuleKind::heading << QByteArray(R"([["^一", 1, )") << QStringList{"^一|1|"}
        << QList<int>{0} << QByteArray(R"([["^一", 1, )") << QString()
        << QStringLiteral("error|错误|保存规则时出错: ");
    QTest::newRow("file name, library not a list: silent")
        << RuleKind::filename << QByteArray(R"({"a": "b"})") << QStringList{"a|b|"} << QList<int>{0}
        << QByteArray(R"({"a": "b"})") << QString() << QString();
}

void SavedRulesTest::saving_checked_rules()
{
    QFETCH(RuleKind, kind);
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, working);
    QFETCH(QList<int>, checked);
    QFETCH(QByteArray, expected);
    QFETCH(QString, log);
    QFETCH(QString, box);

    AppFixture fixture;
    RulePanel* panel = compose(fixture, kind, stored, working, checked);
    const QStringList log_before = fixture.log_messages();
    // Saving only reads the check marks; this copy is compared at the end to show that they are
    // unchanged.
    const std::vector<bool> selection = panel->state().selection;

    click(panel->save_checked_button());

    const QString file = fixture.config_path(library_file(kind));
    // Tested apart from the content, because a null and an empty byte array compare equal and a
    // missing file could pass for an empty one.
    QCOMPARE(QFile::exists(file), !expected.isNull());
    QCOMPARE(fixture.read_config(library_file(kind)), expected);
    QCOMPARE(fixture.log_messages().mid(log_before.size()),
             log.isEmpty() ? QStringList{} : QStringList{log});
    const QStringList texts = fixture.dialog_texts();
    if (box.isEmpty()) {
        QCOMPARE(texts, QStringList{});
    } else if (box.endsWith(QStringLiteral(": "))) {
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(box) && texts[0].size() > box.size(), qPrintable(texts[0]));
    } else {
        // Comparing the whole list also fails if a second box appears.
        QCOMPARE(texts, QStringList{box});
    }
    QCOMPARE(panel->state().selection, selection);
}

void SavedRulesTest::check_cells_and_highlighting_data()
{
    QTest::addColumn<bool>("in_picker");
    QTest::newRow("rule panel") << false;
    QTest::newRow("saved-rule picker") << true;
}

// A panel's table is 8 rows tall, a picker's 12. Every press of a check
// cell flips its flag, also the second of a quick double press; rows
// highlight together as in the main step list, and the panel's operations
// take the topmost one.
void SavedRulesTest::check_cells_and_highlighting()
{
    QFETCH(bool, in_picker);
    AppFixture fixture;
    // The library and the working list hold the same three rules, so the steps below can use the
    // same row numbers in either table.
    RulePanel* panel = compose(fixture, RuleKind::replace,
                               QByteArray(R"([["a", "b", ""], ["c", "d", ""], ["e", "f", ""]])"),
                               QStringList{"a|b|", "c|d|", "e|f|"}, {});
    QTreeWidget* table = panel->table();
    if (in_picker) {
        SavedRulePicker* picker = show_picker(fixture, RuleKind::replace);
        QVERIFY(picker != nullptr);
        table = picker->table();
    }
    QCOMPARE(rows_tall(table), in_picker ? 12 : 8);
    // From unchecked, two presses go on and off again. A table that took the pair as one double
    // click would end with the mark set.
    double_press_cell(table, 1, 0);
    QCOMPARE(table->topLevelItem(1)->text(0), QString());
    press_cell(table, 1, 0);
    QCOMPARE(table->topLevelItem(1)->text(0), QStringLiteral("✓"));
    // Starts from checked this time, so the two flips bring the mark back.
    double_press_cell(table, 1, 0);
    QCOMPARE(table->topLevelItem(1)->text(0), QStringLiteral("✓"));

    // Column 1 highlights without touching the check mark, and Ctrl adds row 0 to the highlighted
    // row 2. Row 1 stays checked but is not highlighted.
    press_cell(table, 2, 1);
    press_cell(table, 0, 1, Qt::ControlModifier);
    QCOMPARE(highlighted_rows(table), (QList<bool>{true, false, true}));
    // The picker has no button for changing a rule, so this part is for the panel alone.
    if (!in_picker) {
        click(button_in(panel, QStringLiteral("修改规则")));
        // Row 0 is edited although row 2 was highlighted first, and the check on row 1 plays no
        // part.
        QCOMPARE(panel->state().editing_index, std::optional<int>(0));
    }
}

// Supplies main() with the application object that the widgets need. The class is defined in this
// source file, so the moc output has to be included below it.
QTEST_MAIN(SavedRulesTest)
#include "saved_rules_test.moc"
