// The step configuration dialog: its place, the type panels, "添加步骤" and
// the four rule panels, driven through their widgets.
#include "step_dialog_driver.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/rule_kind_ui.h"
#include "regex/regex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

#include <numeric>

using vellumora::dialogs::RulePanel;
using vellumora::dialogs::StepConfigDialog;
using vellumora::model::RuleKind;
using namespace vellumora::testing;

// Lets a RuleKind travel through a QVariant, which addColumn and QFETCH need for the "kind"
// column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(RuleKind)

namespace {

// The fixture records a message box as severity, title and text joined by "|". This is the part
// before the text of a warning.
const QString warning = QStringLiteral("warning|警告|");

// Gives null when the editor under this key is not a line edit, so use it for text entries such as
// the pattern or the remark, not for check boxes or combo boxes.
QLineEdit* entry(RulePanel* panel, std::string_view key)
{
    return qobject_cast<QLineEdit*>(panel->form()->editor(key));
}

// Collects labels at any depth, hidden ones too, so an exact comparison also proves that no label
// of an earlier panel is left behind.
QStringList labels_in(QWidget* widget)
{
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

// Needs at least one step, since back() on an empty list is undefined. The result is compared as
// text, so the order of the JSON keys counts as well as their values.
QString last_step(AppFixture& fixture) { return compact(fixture.app().steps.back().members()); }

}  // namespace

// Qt Test runs the private slots in the order declared and calls a test once for each row of its
// _data slot. Apart from placement, which only computes a point, every test starts its own
// AppFixture, so steps, logs and recorded message boxes do not carry over from one test or row to
// the next.
class StepDialogTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void opens_empty_at_its_place();
    void adds_a_step_without_rules_data();
    void adds_a_step_without_rules();
    void rule_panel_composes_rules_data();
    void rule_panel_composes_rules();
    void picking_a_type_again_starts_the_panel_empty();
    void scope_check_box_reaches_the_whole_document();
    void track_check_box_writes_revisions();
    void escape_keeps_the_dialog_and_its_rules();
    void enter_in_the_last_entry_adds_the_rule();
    void heading_level_must_be_a_whole_number();
    void string_style_change_keeps_the_controls_as_shown();
    void string_style_columns_narrow_to_fit_the_dialog();
};

void StepDialogTest::placement_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("place");
    // The dialog is 800 by 700. x is (960 - 800) / 2 = 80; y puts its middle at 960 * 38 / 100 =
    // 364, less half the height, 350, which leaves 14.
    QTest::newRow("960 square: centre at 38/100 of the height")
        << QSize(960, 960) << QPoint(80, 14);
    // 38/100 of 768 is 291, and 291 - 350 would be negative, so y is held at 0.
    QTest::newRow("768 high: never above the top") << QSize(1366, 768) << QPoint(283, 0);
    // x is (640 - 800) / 2 = -80. Unlike y it is not held at 0, so the dialog stays centred and
    // overhangs both sides equally.
    QTest::newRow("narrower than the dialog: x stays negative")
        << QSize(640, 480) << QPoint(-80, 0);
    // x is 1121 / 2 = 560.5, cut to 560; y is 456.38, cut to 456, less 350 = 106.
    QTest::newRow("odd sizes round down") << QSize(1921, 1201) << QPoint(560, 106);
}

void StepDialogTest::placement()
{
    QFETCH(QSize, screen);
    QFETCH(QPoint, place);
    QCOMPARE(vellumora::dialogs::step_config_dialog_position(screen), place);
}

void StepDialogTest::opens_empty_at_its_place()
{
    AppFixture fixture;
    fixture.start();
    QVERIFY(fixture.button(QStringLiteral("配置处理步骤"))->isEnabled());

    StepConfigDialog& dialog = open_step_dialog(fixture);
    QDialog* window = dialog.dialog();
    QCOMPARE(window->windowTitle(), QStringLiteral("配置处理步骤"));
    QVERIFY(window->isModal());
    QCOMPARE(window->parentWidget(), &fixture.root());
    QCOMPARE(window->size(), QSize(800, 700));
    // The expected place is worked out from the screen the main window is on, so the check holds
    // for any screen size the test runs with.
    QCOMPARE(window->pos(), vellumora::dialogs::step_config_dialog_position(
                                fixture.root().screen()->geometry().size()));
    QCOMPARE(dialog.step_type_combo()->currentText(), QString());
    QCOMPARE(dialog.step_type_combo()->count(), 11);
    QVERIFY(!dialog.step_type_combo()->isEditable());
    // Before a type is picked the parameter area holds this one hint and no other label.
    QCOMPARE(labels_in(dialog.params_frame()),
             QStringList{QStringLiteral("请选择步骤类型以配置参数")});

    click(button_in(window, QStringLiteral("取消")));
    QVERIFY(!window->isVisible());
    QVERIFY(fixture.app().steps.empty());
}

void StepDialogTest::adds_a_step_without_rules_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("font");  // picked in the font box; empty: untouched
    QTest::addColumn<QString>("panel_text");
    QTest::addColumn<QString>("step");
    // An empty "step" column means that adding must be refused; the test then checks for the
    // warning in place of a stored step.
    QTest::newRow("no type chosen")
        << QString() << QString() << QStringLiteral("请选择步骤类型以配置参数") << QString();
    QTest::newRow("headings to body text")
        << QStringLiteral("标题转正文") << QString() << QStringLiteral("将所有标题转换为正文格式")
        << QStringLiteral(R"({"type":"heading_to_text","name":"标题转正文"})");
    QTest::newRow("remove numbering")
        << QStringLiteral("移除自动编号") << QString()
        << QStringLiteral("移除自动编号但保留编号内容")
        << QStringLiteral(R"({"type":"remove_automatic_numbering","name":"移除自动编号"})");
    QTest::newRow("accept revisions")
        << QStringLiteral("接受所有修订") << QString() << QStringLiteral("接受文档中的所有修订")
        << QStringLiteral(R"({"type":"accept_revisions","name":"接受所有修订"})");
    QTest::newRow("reject revisions")
        << QStringLiteral("拒绝所有修订") << QString() << QStringLiteral("拒绝文档中的所有修订")
        << QStringLiteral(R"({"type":"reject_revisions","name":"拒绝所有修订"})");
    // With the box untouched, its preset font must reach both the "font" member and the step's
    // name.
    QTest::newRow("font box untouched")
        << QStringLiteral("设置字体") << QString() << QStringLiteral("选择字体:|西文字体:|字号:")
        << QStringLiteral(R"({"type":"set_font","font":"宋体","name":"设置字体为 宋体"})");
    QTest::newRow("font picked")
        << QStringLiteral("设置字体") << QStringLiteral("Times New Roman")
        << QStringLiteral("选择字体:|西文字体:|字号:")
        << QStringLiteral(
               R"({"type":"set_font","font":"Times New Roman","name":"设置字体为 Times New Roman"})");
}

void StepDialogTest::adds_a_step_without_rules()
{
    QFETCH(QString, type);
    QFETCH(QString, font);
    QFETCH(QString, panel_text);
    QFETCH(QString, step);
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    if (!type.isEmpty()) {
        choose_step_type(dialog, type);
    }
    QCOMPARE(labels_in(dialog.params_frame()).join(u'|'), panel_text);
    if (!font.isEmpty()) {
        auto* box = dialog.params_frame()->findChild<QComboBox*>(
            QStringLiteral("selected_font_combo"));
        // The font box is found by its object name, so renaming it in the dialog makes findChild
        // return null here. The count also guards the list that the next call picks from.
        QCOMPARE(box->count(), 8);
        box->setCurrentText(font);
    }
    // Starting the application may already have logged something. Remembering the count lets the
    // check after the click look at the new messages alone.
    const int log_lines = fixture.log_lines().size();

    click(button_in(dialog.dialog(), QStringLiteral("添加步骤")));

    // A refused step must leave the list empty and the dialog open, so the user can still pick a
    // type. The checks after this block read the added step and do not apply.
    if (step.isEmpty()) {
        QCOMPARE(fixture.dialog_texts(), QStringList{warning + QStringLiteral("请先选择步骤类型")});
        QVERIFY(fixture.app().steps.empty());
        QVERIFY(dialog.dialog()->isVisible());
        return;
    }
    QCOMPARE(fixture.app().steps.size(), 1u);
    QCOMPARE(last_step(fixture), step);
    // The name is read back from the stored step, so the log check covers names that contain the
    // chosen font as well.
    const QString name =
        QString::fromStdString(fixture.app().steps.back().member("name")->get<std::string>());
    QCOMPARE(fixture.log_messages().mid(log_lines),
             QStringList{QStringLiteral("已添加步骤: ") + name});
    QCOMPARE(fixture.app().steps_tree->topLevelItemCount(), 1);
    QVERIFY(!dialog.dialog()->isVisible());
    QVERIFY(fixture.dialog_texts().isEmpty());
}

void StepDialogTest::rule_panel_composes_rules_data()
{
    QTest::addColumn<RuleKind>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("typed");  // rule n's editor texts, %1 is n
    QTest::addColumn<QString>("rule");       // rule n as stored
    QTest::addColumn<QString>("cells");      // rule n's row after the check cell
    QTest::addColumn<QString>("empty_pattern");
    QTest::addColumn<QString>("invalid_prefix");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("empty_list");
    QTest::addColumn<QString>("nothing_checked");

    // The blanks around the pattern and the remark are typed on purpose: they must be gone in the
    // stored rule. The level is stored as a number, so rule 3 becomes ["^第3章",3,"备注3"] with no
    // quotes around the 3.
    QTest::newRow("heading") << RuleKind::heading << QStringLiteral("正则匹配标题")
                             << QStringLiteral("regex_heading")
                             << QStringList{" ^第%1章 ", "%1", " 备注%1 "}
                             << QStringLiteral(R"(["^第%1章",%1,"备注%1"])")
                             << QStringLiteral("^第%1章|%1|备注%1")
                             << QStringLiteral("请输入正则表达式")
                             << QStringLiteral("正则表达式无效: ")
                             << QStringLiteral("已删除 2 条勾选的规则")
                             << QStringLiteral("请先添加正则表达式规则")
                             << QStringLiteral("请至少选择一条正则表达式规则");
    // Here the replacement carries the blanks, so this row shows that the second field is trimmed
    // too.
    QTest::newRow("find and replace")
        << RuleKind::replace << QStringLiteral("正则查找与替换") << QStringLiteral("regex_replace")
        << QStringList{"公司%1", " 集团%1 ", "备注%1"}
        << QStringLiteral(R"(["公司%1","集团%1","备注%1"])")
        << QStringLiteral("公司%1|集团%1|备注%1") << QStringLiteral("请输入查找正则表达式")
        << QStringLiteral("查找正则表达式无效: ") << QStringLiteral("已删除 2 条勾选的替换规则")
        << QStringLiteral("请先添加查找与替换规则")
        << QStringLiteral("请至少选择一条查找与替换规则");
    // fill_form skips the empty text, so the replacement editor keeps its own empty content. The
    // rule stores "" for it, and the row shows an empty cell between two bars.
    QTest::newRow("file name, empty replacement")
        << RuleKind::filename << QStringLiteral("正则修改文件名")
        << QStringLiteral("regex_filename") << QStringList{"_草稿%1$", "", "备注%1"}
        << QStringLiteral(R"(["_草稿%1$","","备注%1"])") << QStringLiteral("_草稿%1$||备注%1")
        << QStringLiteral("请输入查找正则表达式") << QStringLiteral("正则表达式无效: ")
        << QStringLiteral("已删除 2 条勾选的规则") << QStringLiteral("请先添加文件名正则表达式规则")
        << QStringLiteral("请至少选择一条文件名正则表达式规则");
    // The size is stored as text, not as a number: rule 1 has "21" and rule 9 has "29". The two
    // empty texts leave their check boxes off, which become false in the rule and "否" in the row.
    // The pattern holds one backslash; the stored form shows two because JSON escapes it.
    QTest::newRow("string style")
        << RuleKind::string_style << QStringLiteral("正则匹配字符串样式")
        << QStringLiteral("regex_string_style")
        << QStringList{"\\d+%1", "黑体", "2%1", "红色", "是", "", "", "浅蓝", "备注%1"}
        << QStringLiteral(R"(["\\d+%1","黑体","2%1","红色",true,false,false,"浅蓝","备注%1"])")
        << QStringLiteral("\\d+%1|黑体|2%1|红色|是|否|否|浅蓝|备注%1")
        << QStringLiteral("请输入正则表达式") << QStringLiteral("正则表达式无效: ")
        << QStringLiteral("已删除 2 条勾选的字符串样式规则")
        << QStringLiteral("请先添加字符串样式正则表达式规则")
        << QStringLiteral("请至少选择一条字符串样式正则表达式规则");
}

void StepDialogTest::rule_panel_composes_rules()
{
    QFETCH(RuleKind, kind);
    QFETCH(QString, type);
    QFETCH(QString, code);
    QFETCH(QStringList, typed);
    QFETCH(QString, rule);
    QFETCH(QString, cells);
    QFETCH(QString, empty_pattern);
    QFETCH(QString, invalid_prefix);
    QFETCH(QString, deleted);
    QFETCH(QString, empty_list);
    QFETCH(QString, nothing_checked);

    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, type);
    RulePanel* panel = dialog.rule_panel(kind);
    QVERIFY(panel != nullptr);
    QTreeWidget* table = panel->table();
    // Bound as a reference to the dialog's own list, so each later check reads the state as it is
    // after the clicks before it.
    const auto& state = dialog.working_list(kind);
    // The key of the first field differs between kinds, "regex" for headings and "find" for
    // replacing, so it is taken from the kind and not written out.
    const std::string_view pattern_key = panel->kind().key(panel->kind().fields[0]);
    QPushButton* add_step = button_in(dialog.dialog(), QStringLiteral("添加步骤"));
    // Goes through the editors and the add button as a user would. While a rule is being changed,
    // the same button replaces that rule and does not append one.
    auto add_rule = [&](int n) {
        fill_form(*panel->form(), numbered(typed, n));
        click(panel->form()->add_button());
    };
    // Builds the expected table text: {"✓", 1} in the heading row becomes "✓|^第1章|1|备注1". The
    // check cell comes first because table_rows starts at column 0.
    auto rows = [&](std::initializer_list<std::pair<const char*, int>> shown) {
        QStringList expected;
        for (const auto& [check, n] : shown) {
            expected << QString::fromUtf8(check) + QLatin1Char('|') + cells.arg(n);
        }
        return expected;
    };
    // Builds the expected list in compact JSON, without blanks, as dump() writes it. {2, 4} gives
    // the texts of rules 2 and 4 in that order, joined by a comma inside brackets.
    auto rules = [&](std::initializer_list<int> numbers) {
        QStringList expected;
        for (int n : numbers) {
            expected << rule.arg(n);
        }
        return QLatin1Char('[') + expected.join(QLatin1Char(',')) + QLatin1Char(']');
    };

    // Nothing composed yet.
    click(add_step);
    // All three buttons must refuse with their own warning, and the comparison below expects them
    // in the order of the clicks.
    click(panel->form()->edit_button());
    click(panel->delete_button());
    QCOMPARE(fixture.dialog_texts(),
             (QStringList{warning + empty_list, warning + QStringLiteral("请先选择要编辑的规则"),
                          warning + QStringLiteral("请先选择要删除的规则")}));
    // The fixture keeps adding to its records, so they are emptied after each check; otherwise the
    // next comparison would still contain these warnings.
    fixture.dialogs().records.clear();

    // Refused patterns change nothing and keep the entries' text.
    entry(panel, pattern_key)->setText(QStringLiteral("  \t "));
    click(panel->form()->add_button());
    entry(panel, pattern_key)->setText(QStringLiteral("(a"));
    click(panel->form()->add_button());
    // The engine's own message for the unclosed group is asked for here and not written out, so a
    // change in its wording does not break the test. Dereferencing is right only because "(a" is
    // invalid; a valid pattern gives no message.
    const QString engine = QString::fromStdString(*vellumora::regex::validate("(a"));
    QCOMPARE(fixture.dialog_texts(),
             (QStringList{warning + empty_pattern,
                          QStringLiteral("error|错误|") + invalid_prefix + engine}));
    QCOMPARE(entry(panel, pattern_key)->text(), QStringLiteral("(a"));
    QCOMPARE(table->topLevelItemCount(), 0);
    fixture.dialogs().records.clear();

    for (int n = 1; n <= 4; ++n) {
        add_rule(n);
    }
    QCOMPARE(table_rows(table), rows({{"", 1}, {"", 2}, {"", 3}, {"", 4}}));
    QCOMPARE(compact(state.rules), rules({1, 2, 3, 4}));
    // A rule that was accepted clears the pattern and the remark, ready for the next one. After
    // the refusal above, the pattern stayed.
    QCOMPARE(entry(panel, pattern_key)->text(), QString());
    QCOMPARE(entry(panel, "remark")->text(), QString());

    // Rules exist but none is checked, so this needs a different warning from the empty list, and
    // the rules must survive it.
    click(add_step);
    QCOMPARE(fixture.dialog_texts(), QStringList{warning + nothing_checked});
    QCOMPARE(table->topLevelItemCount(), 4);
    fixture.dialogs().records.clear();

    // A press on a check cell flips the flag and highlights the row; a
    // press elsewhere only highlights; every press flips once.
    press_cell(table, 2, 0);
    QCOMPARE(state.selection, (std::vector<bool>{false, false, true, false}));
    QCOMPARE(highlighted_rows(table), (QList<bool>{false, false, true, false}));
    // Row 0 is turned on, row 3 on and off again, and row 1 is pressed outside its check cell.
    // With row 2 still on from before, the flags end as true, false, true, false, while just the
    // last row pressed, 1, is highlighted.
    press_cell(table, 0, 0);
    press_cell(table, 3, 0);
    press_cell(table, 3, 0);
    press_cell(table, 1, 1);
    QCOMPARE(state.selection, (std::vector<bool>{true, false, true, false}));
    QCOMPARE(highlighted_rows(table), (QList<bool>{false, true, false, false}));
    QCOMPARE(table_rows(table), rows({{"✓", 1}, {"", 2}, {"✓", 3}, {"", 4}}));

    // A change replaces the rule in place and keeps its check mark.
    press_cell(table, 0, 1);
    // The edit button works on the highlighted row, so the press before it decides which rule is
    // loaded. It is made in column 1 because column 0 would also flip the check mark.
    click(panel->form()->edit_button());
    QCOMPARE(state.editing_index, std::optional<int>(0));
    // The first cell of the row text is the pattern, for example "^第1章" for headings.
    QCOMPARE(entry(panel, pattern_key)->text(), cells.arg(1).section(QLatin1Char('|'), 0, 0));
    fill_form(*panel->form(), numbered(typed, 9));
    click(panel->form()->add_button());
    QCOMPARE(compact(state.rules), rules({9, 2, 3, 4}));
    QCOMPARE(table_rows(table), rows({{"✓", 9}, {"", 2}, {"✓", 3}, {"", 4}}));
    QCOMPARE(state.editing_index, std::nullopt);

    // Deleting the checked rules logs their count; a change in progress ends.
    press_cell(table, 1, 1);
    // Rule 2 is highlighted and being changed, but rules 9 and 3 are checked. The checked ones
    // must go and the highlighted one must stay, so check marks take precedence over the
    // highlight.
    click(panel->form()->edit_button());
    click(panel->delete_button());
    QCOMPARE(compact(state.rules), rules({2, 4}));
    QCOMPARE(table_rows(table), rows({{"", 2}, {"", 4}}));
    QCOMPARE(fixture.log_messages().last(), deleted);
    QCOMPARE(state.editing_index, std::nullopt);

    // Without checked rules the highlighted row goes, silently; the rows
    // left are renumbered, so a later press flips the right flag.
    const QStringList log_before = fixture.log_lines();
    press_cell(table, 0, 1);
    // Text that was typed but not added must be wiped by the delete as well, which the empty
    // remark below proves.
    entry(panel, "remark")->setText(QStringLiteral("未完成"));
    click(panel->delete_button());
    QCOMPARE(compact(state.rules), rules({4}));
    QCOMPARE(table_rows(table), rows({{"", 4}}));
    QCOMPARE(entry(panel, "remark")->text(), QString());
    QCOMPARE(fixture.log_lines(), log_before);
    add_rule(5);
    // The rows are pressed from the bottom up, so that a step built in the order of the presses
    // would hold rules 5 and 4 and fail the check on list order.
    press_cell(table, 1, 0);
    press_cell(table, 0, 0);
    QCOMPARE(state.selection, (std::vector<bool>{true, true}));
    QVERIFY(fixture.dialog_texts().isEmpty());

    // The step takes the checked rules in list order, as copies.
    click(add_step);
    QCOMPARE(fixture.app().steps.size(), 1u);
    QCOMPARE(
        last_step(fixture),
        QStringLiteral(R"({"type":"%1","rules":%2,"name":"%3"})").arg(code, rules({4, 5}), type));
    QCOMPARE(fixture.log_messages().last(), QStringLiteral("已添加步骤: ") + type);
    QVERIFY(!dialog.dialog()->isVisible());
}

void StepDialogTest::scope_check_box_reaches_the_whole_document()
{
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    QCheckBox* scope = dialog.scope_check();
    QCOMPARE(scope->text(), QStringLiteral("包括表格、页眉页脚、脚注尾注、批注和文本框"));
    // The box exists from the start but stays hidden until a type that supports it is picked.
    QVERIFY(!scope->isVisible());
    for (const QString& type : {QStringLiteral("标题转正文"), QStringLiteral("移除自动编号"),
                               QStringLiteral("正则匹配标题"), QStringLiteral("正则修改文件名")}) {
        choose_step_type(dialog, type);
        QVERIFY2(!scope->isVisible(), qPrintable(type));
    }
    // Each round leaves the box checked, and the next one expects it unchecked. So the loop also
    // proves that a choice made for one type does not leak into the next.
    for (const QString& type : {QStringLiteral("正则查找与替换"),
                               QStringLiteral("正则匹配字符串样式"), QStringLiteral("设置字体")}) {
        choose_step_type(dialog, type);
        QVERIFY2(scope->isVisible(), qPrintable(type));
        QVERIFY(!scope->isChecked());
        click(scope);
        QVERIFY(scope->isChecked());
    }
    // A new pick starts unchecked, also of the type shown.
    choose_step_type(dialog, QStringLiteral("设置字体"));
    QVERIFY(!scope->isChecked());
    click(scope);

    click(button_in(dialog.dialog(), QStringLiteral("添加步骤")));

    // The check box adds "scope":"all" behind the name. The steps without it, compared in full in
    // the other tests, have no "scope" member at all.
    QCOMPARE(last_step(fixture),
             QStringLiteral(R"({"type":"set_font","font":"宋体","name":"设置字体为 宋体","scope":"all"})"));
    // The list of steps in the main window must mark the wider scope too, so a user can tell the
    // two kinds of font step apart.
    QCOMPARE(fixture.app().steps_tree->topLevelItem(0)->text(1),
             QStringLiteral("设置文档字体为 宋体 (含表格等)"));
}

// Only find and replace offers it, and says what never becomes a revision.
void StepDialogTest::track_check_box_writes_revisions()
{
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    QCheckBox* track = dialog.track_check();
    QCOMPARE(track->text(), QStringLiteral("以修订方式写入"));
    // A type without the option is tried first, so the next pick must really make the box appear.
    choose_step_type(dialog, QStringLiteral("标题转正文"));
    QVERIFY(!track->isVisible());
    choose_step_type(dialog, QStringLiteral("正则查找与替换"));
    QVERIFY(track->isVisible());
    QVERIFY(!track->isChecked());
    QVERIFY(labels_in(dialog.dialog()).contains(QStringLiteral("(编号转成的文本和文件名不会写成修订)")));
    RulePanel* panel = dialog.rule_panel(RuleKind::replace);
    entry(panel, "find")->setText(QStringLiteral("甲"));
    entry(panel, "replace")->setText(QStringLiteral("乙"));
    click(panel->form()->add_button());
    // A step takes checked rules only; without this press the add button would answer with a
    // warning and last_step would have nothing to read.
    press_cell(panel->table(), 0, 0);
    click(track);

    click(button_in(dialog.dialog(), QStringLiteral("添加步骤")));

    // The remark was left empty and is still stored, as the third text of the rule. The scope box
    // was not touched, so "scope" is absent although this type offers it.
    QCOMPARE(last_step(fixture),
             QStringLiteral(R"({"type":"regex_replace","rules":[["甲","乙",""]],"name":"正则查找与替换","track_changes":true})"));
}

void StepDialogTest::picking_a_type_again_starts_the_panel_empty()
{
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, QStringLiteral("正则匹配标题"));
    RulePanel* panel = dialog.rule_panel(RuleKind::heading);
    // Only the pattern is set; the level keeps its preset value, which is enough for a valid rule.
    for (const char* pattern : {"^一", "^二"}) {
        entry(panel, "regex")->setText(QString::fromUtf8(pattern));
        click(panel->form()->add_button());
    }
    press_cell(panel->table(), 0, 0);
    QCOMPARE(dialog.dialog_regex_rules().size(), 2u);

    // The type box already shows this entry, so its index does not change. The pick reaches the
    // dialog because choose_step_type emits activated itself.
    choose_step_type(dialog, QStringLiteral("正则匹配标题"));
    // The panel is fetched again because a pick starts a new one; the pointer from before must not
    // be used after it.
    panel = dialog.rule_panel(RuleKind::heading);
    QCOMPARE(panel->table()->topLevelItemCount(), 0);
    // Rules and check flags are kept side by side, so both lists have to be emptied; a leftover
    // flag would no longer match a rule.
    QVERIFY(dialog.dialog_regex_rules().empty());
    QVERIFY(dialog.dialog_regex_selection().empty());
    QCOMPARE(entry(panel, "regex")->text(), QString());
    click(button_in(dialog.dialog(), QStringLiteral("添加步骤")));
    QCOMPARE(fixture.dialog_texts(),
             QStringList{warning + QStringLiteral("请先添加正则表达式规则")});

    // Composed rules are lost with their panel; a type without rules is added.
    entry(panel, "regex")->setText(QStringLiteral("^三"));
    click(panel->form()->add_button());
    choose_step_type(dialog, QStringLiteral("标题转正文"));
    // Asking for the panel of a kind that is not shown gives null, so callers must pick the type
    // first.
    QCOMPARE(dialog.rule_panel(RuleKind::heading), nullptr);
    click(button_in(dialog.dialog(), QStringLiteral("添加步骤")));
    QCOMPARE(fixture.app().steps.back().type(), std::string("heading_to_text"));
}

// Only "取消" and the close button close the dialog; Escape would discard
// the rules composed in it.
void StepDialogTest::escape_keeps_the_dialog_and_its_rules()
{
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, QStringLiteral("正则查找与替换"));
    RulePanel* panel = dialog.rule_panel(RuleKind::replace);
    entry(panel, "find")->setText(QStringLiteral("a"));
    click(panel->form()->add_button());

    // Escape is sent to an entry and to the table, since the key goes to whichever widget has the
    // focus and reaches the dialog from there.
    QTest::keyClick(entry(panel, "find"), Qt::Key_Escape);
    QTest::keyClick(panel->table(), Qt::Key_Escape);
    QVERIFY(dialog.dialog()->isVisible());
    QCOMPARE(dialog.dialog_replace_rules().size(), 1u);
    // The same pointer shows that the panel was left alone, not built again with the rules put
    // back.
    QCOMPARE(dialog.rule_panel(RuleKind::replace), panel);
}

void StepDialogTest::enter_in_the_last_entry_adds_the_rule()
{
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, QStringLiteral("正则查找与替换"));
    RulePanel* panel = dialog.rule_panel(RuleKind::replace);
    entry(panel, "find")->setText(QStringLiteral("甲"));
    entry(panel, "replace")->setText(QStringLiteral("乙"));

    // Enter before the last entry adds nothing, and never the step.
    QTest::keyClick(entry(panel, "find"), Qt::Key_Return);
    QVERIFY(dialog.dialog_replace_rules().empty());
    QTest::keyClick(entry(panel, "remark"), Qt::Key_Return);
    QCOMPARE(compact(dialog.dialog_replace_rules()), QStringLiteral(R"([["甲","乙",""]])"));
    // Enter in the remark takes the same path as the add button, including clearing the entries.
    QCOMPARE(entry(panel, "find")->text(), QString());
    QVERIFY(dialog.dialog()->isVisible());
    QVERIFY(fixture.app().steps.empty());
}

void StepDialogTest::heading_level_must_be_a_whole_number()
{
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, QStringLiteral("正则匹配标题"));
    RulePanel* panel = dialog.rule_panel(RuleKind::heading);
    // Two texts for a form of three fields, so the remark keeps what it has. The pattern is the
    // same each time, which shows that equal patterns are accepted as separate rules.
    auto add = [&](const char* level) {
        fill_form(*panel->form(), {QStringLiteral("^章"), QString::fromUtf8(level)});
        click(panel->form()->add_button());
    };
    // A fresh form presets level 2, shown as text like the other cells.
    QCOMPARE(panel->form()->shown_cells(), (QStringList{"", "2", ""}));

    add("03");
    add("12");
    // Until the next redraw the row shows the level as typed.
    QCOMPARE(table_rows(panel->table()), (QStringList{"|^章|03|", "|^章|12|"}));
    // Both levels are stored as whole numbers, so the leading zero of "03" is gone from the rule
    // even while the row still shows it.
    QCOMPARE(compact(dialog.dialog_regex_rules()),
             QStringLiteral(R"([["^章",3,""],["^章",12,""]])"));

    press_cell(panel->table(), 1, 1);
    click(panel->form()->edit_button());
    // A refused level must not end the change in progress: index 1 stays set, the pattern stays in
    // its entry and neither rule is altered, so the user can correct the level and press add
    // again.
    add("二");
    QCOMPARE(fixture.dialog_texts(), QStringList{warning + QStringLiteral("标题级别必须是整数")});
    QCOMPARE(dialog.dialog_editing_index(), std::optional<int>(1));
    QCOMPARE(entry(panel, "regex")->text(), QStringLiteral("^章"));
    QCOMPARE(dialog.dialog_regex_rules().size(), 2u);

    // Checking all rows redraws the table from the rules, so "03" now reads "3". The redraw drops
    // the highlight but not the change in progress, which is kept by index.
    click(panel->select_all_button());
    QCOMPARE(table_rows(panel->table()), (QStringList{"✓|^章|3|", "✓|^章|12|"}));
    QCOMPARE(highlighted_rows(panel->table()), (QList<bool>{false, false}));
    QCOMPARE(dialog.dialog_editing_index(), std::optional<int>(1));
    click(panel->deselect_all_button());
    QCOMPARE(dialog.dialog_regex_selection(), (std::vector<bool>{false, false}));
}

void StepDialogTest::string_style_change_keeps_the_controls_as_shown()
{
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, QStringLiteral("正则匹配字符串样式"));
    RulePanel* panel = dialog.rule_panel(RuleKind::string_style);
    const QStringList initial{"", "宋体", "12", "黑色", "否", "否", "否", "无", ""};
    QCOMPARE(panel->form()->shown_cells(), initial);

    fill_form(*panel->form(), {"重要", "黑体", "20", "红色", "是", "", "", "", "提示"});
    click(panel->form()->add_button());
    // Adding clears just the pattern and the remark, so the style controls still show the first
    // rule. They are set back to other values here; otherwise loading the rule and not loading it
    // would look the same.
    fill_form(*panel->form(), {"", "宋体", "12", "黑色"});
    // Done directly because fill_form skips empty texts and the short list above stops before the
    // check boxes.
    static_cast<QCheckBox*>(panel->form()->editor("bold"))->setChecked(false);
    press_cell(panel->table(), 0, 2);
    click(panel->form()->edit_button());
    // Only the pattern and the remark are loaded.
    QCOMPARE(panel->form()->shown_cells(),
             (QStringList{"重要", "宋体", "12", "黑色", "否", "否", "否", "无", "提示"}));
    click(panel->form()->add_button());
    // The controls win over the stored rule: 黑体, 20, 红色 and bold become 宋体, 12, 黑色 and not bold,
    // although the user changed no style after pressing edit. A maintainer who makes edit load the
    // styles has to change this expectation.
    QCOMPARE(compact(dialog.dialog_string_style_rules()),
             QStringLiteral(R"([["重要","宋体","12","黑色",false,false,false,"无","提示"]])"));
    QCOMPARE(panel->form()->shown_cells(),
             (QStringList{"", "宋体", "12", "黑色", "否", "否", "否", "无", ""}));
}

void StepDialogTest::string_style_columns_narrow_to_fit_the_dialog()
{
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, QStringLiteral("正则匹配字符串样式"));
    QTreeWidget* table = dialog.rule_panel(RuleKind::string_style)->table();
    // Reads the widths anew at each call, so it serves both before and after the resize.
    auto widths = [table] {
        QList<int> list;
        for (int column = 0; column < table->columnCount(); ++column) {
            list << table->columnWidth(column);
        }
        return list;
    };
    // 770 pixels of columns in a table narrower than that.
    QVERIFY(table->viewport()->width() < 770);
    const QList<int> narrowed = widths();
    // The narrowed columns must fill the viewport to the pixel, with no gap and no horizontal
    // scrolling. The minimums below add up to 620, which leaves room for that at this dialog size.
    QCOMPARE(std::accumulate(narrowed.begin(), narrowed.end(), 0), table->viewport()->width());
    const QList<int> minimums{50, 150, 60, 40, 50, 40, 40, 50, 60, 80};
    for (int column = 0; column < minimums.size(); ++column) {
        QVERIFY(narrowed[column] >= minimums[column]);
    }
    // The check column's minimum equals its full width, 50, so the other columns have to give up
    // all the space.
    QCOMPARE(narrowed[0], 50);

    dialog.dialog()->resize(1000, 700);
    // The new size reaches the table through events, so the widths are read only after these have
    // been handled.
    QCoreApplication::processEvents();
    // These are the full widths, 770 in total. In the wider dialog the columns return to them and
    // do not stretch over the space left.
    QCOMPARE(widths(), (QList<int>{50, 200, 80, 50, 60, 50, 50, 60, 70, 100}));
}

// Supplies main() with an application object and runs the class's slots. The .moc include after it
// is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(StepDialogTest)
#include "step_dialog_test.moc"
