// The step dialog's panels of the steps that set formats, "段落格式" and
// "页面设置", and the font panel's "西文字体" and "字号": what each composes
// from its controls, and what it refuses.
#include "step_dialog_driver.h"

#include "dialogs/step/page_setup_panel.h"
#include "dialogs/step/paragraph_format_panel.h"
#include "dialogs/step/setting_boxes.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

using vellumora::dialogs::ChoiceBox;
using vellumora::dialogs::NumberBox;
using vellumora::dialogs::PageSetupPanel;
using vellumora::dialogs::ParagraphFormatPanel;
using vellumora::dialogs::StepConfigDialog;
using namespace vellumora::testing;

namespace {

// Picks the entry with this caption as the user does.
void pick(QComboBox* box, const QString& caption)
{
    const int index = box->findText(caption);
    // On failure this macro returns from the helper alone, so the test goes on with the box
    // unchanged but is already marked as failed.
    QVERIFY2(index >= 0, qPrintable(caption));
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user.
    // Without this line, a handler connected to that signal would not run.
    emit box->activated(index);
}

// Confirms the dialog and returns the newest step as compact JSON, or a null string if the list is
// empty. A null string proves a refusal only while no step has been added before; with earlier
// steps it would return the last of those.
QString added_step(AppFixture& fixture, StepConfigDialog& dialog)
{
    click(dialog.confirm_button());
    return fixture.app().steps.empty() ? QString() : compact(fixture.app().steps.back().members());
}

// Returns null both when no settings panel is shown and when the one shown is of another class,
// which lets a test check which panel a type brings up.
template <typename Panel>
Panel* panel_of(StepConfigDialog& dialog)
{
    return qobject_cast<Panel*>(dialog.settings_panel());
}

// Starts the program and opens the step dialog with the panel of `type`.
template <typename Panel>
Panel* open_panel(AppFixture& fixture, const QString& type)
{
    // The fixture is started here, so a test that uses this helper must not start it again. The
    // panel belongs to the dialog, which tests reach afterwards through step_config_dialog().
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, type);
    return panel_of<Panel>(dialog);
}

// Starts the program and opens the step dialog with the font panel.
StepConfigDialog& open_font_panel(AppFixture& fixture)
{
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, QStringLiteral("设置字体"));
    return dialog;
}

}  // namespace

// QtTest runs each private slot as a test of its own on one shared object. Each test that needs
// the program therefore builds its own AppFixture and begins with an empty step list.
class FormatPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void dialog_offers_the_format_steps();
    void paragraph_format_sets_what_is_chosen();
    void paragraph_format_leaves_the_rest_unchanged();
    void paragraph_format_refuses_nothing_set_and_a_bad_pattern();
    void page_setup_named_paper_and_margins();
    void page_setup_custom_paper_landscape();
    void number_boxes_step_to_and_from_unchanged();
    void font_panel_takes_a_latin_font();
    void font_panel_takes_a_size_and_refuses_another();
};

void FormatPanelsTest::dialog_offers_the_format_steps()
{
    AppFixture fixture;
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    QVERIFY(dialog.step_type_combo()->findText(QStringLiteral("段落格式")) >= 0);
    QVERIFY(dialog.step_type_combo()->findText(QStringLiteral("页面设置")) >= 0);

    choose_step_type(dialog, QStringLiteral("段落格式"));
    QVERIFY(panel_of<ParagraphFormatPanel>(dialog) != nullptr);
    // Paragraph formats can be given a scope, while page setup hides the check box. The visibility
    // must follow each change of type, not just the first.
    QVERIFY(dialog.scope_check()->isVisible());
    choose_step_type(dialog, QStringLiteral("页面设置"));
    QVERIFY(panel_of<PageSetupPanel>(dialog) != nullptr);
    QVERIFY(!dialog.scope_check()->isVisible());
    choose_step_type(dialog, QStringLiteral("标题转正文"));
    // A type without settings leaves no panel behind: the one for page setup, shown just before,
    // must be gone.
    QVERIFY(dialog.settings_panel() == nullptr);
}

void FormatPanelsTest::paragraph_format_sets_what_is_chosen()
{
    AppFixture fixture;
    auto* panel = open_panel<ParagraphFormatPanel>(fixture, QStringLiteral("段落格式"));
    StepConfigDialog& dialog = fixture.app().step_config_dialog();
    pick(panel->alignment(), QStringLiteral("两端对齐"));
    // The test sets the value directly, with no unit to pick first; the indent is counted in
    // characters and ends up as "first_line_chars".
    panel->first_line_indent()->setValue(2);
    pick(panel->line_rule(), QStringLiteral("固定值"));
    // isHidden asks whether the box itself was hidden, whatever the state of its parents, so the
    // check is about the panel's own decision.
    QVERIFY(!panel->line_value()->isHidden());
    // Nothing has been typed yet: picking the fixed rule alone fills in 28 with its unit.
    QCOMPARE(panel->line_value()->text(), QStringLiteral("28 磅"));
    // The unit comes first, because the value box stays hidden as long as the unit is "不改变". The
    // two spacings use different units to show that they are kept apart.
    pick(panel->before_unit(), QStringLiteral("行"));
    panel->before_value()->setValue(0.5);
    pick(panel->after_unit(), QStringLiteral("磅"));
    panel->after_value()->setValue(6);
    panel->pattern()->setText(QStringLiteral(" ^注 "));
    // Clicking the scope box is what puts "scope":"all" into the step; the steps added without it
    // in the tests below have no such member.
    click(dialog.scope_check());

    // The pattern was typed as " ^注 " and is stored without its outer spaces. Whole numbers are
    // written without a decimal point, as 28 and 6, while 0.5 keeps its fraction.
    QCOMPARE(
        added_step(fixture, dialog),
        QStringLiteral(
            R"({"type":"paragraph_format","alignment":"justify","first_line_chars":2,)"
            R"("line_spacing":{"rule":"exactly","value":28},"space_before":{"unit":"lines","value":0.5},)"
            R"("space_after":{"unit":"points","value":6},"pattern":"^注","name":"段落格式","scope":"all"})"));
    QCOMPARE(fixture.log_messages().last(), QStringLiteral("已添加步骤: 段落格式"));
    // A step that was accepted closes the dialog; a refused one leaves it open, as the tests on
    // refusals check.
    QVERIFY(!dialog.dialog()->isVisible());
}

void FormatPanelsTest::paragraph_format_leaves_the_rest_unchanged()
{
    AppFixture fixture;
    auto* panel = open_panel<ParagraphFormatPanel>(fixture, QStringLiteral("段落格式"));
    StepConfigDialog& dialog = fixture.app().step_config_dialog();
    // A new panel changes nothing: every setting shows "不改变".
    for (QComboBox* box :
         {static_cast<QComboBox*>(panel->alignment()), static_cast<QComboBox*>(panel->line_rule()),
          static_cast<QComboBox*>(panel->before_unit()),
          static_cast<QComboBox*>(panel->after_unit())}) {
        QCOMPARE(box->currentText(), QStringLiteral("不改变"));
    }
    QCOMPARE(panel->first_line_indent()->text(), QStringLiteral("不改变"));
    QVERIFY(panel->line_value()->isHidden());
    QVERIFY(panel->before_value()->isHidden());

    pick(panel->line_rule(), QStringLiteral("多倍行距"));
    panel->line_value()->setValue(1.25);
    // A rule without a value stores none, whatever the value box last held.
    pick(panel->line_rule(), QStringLiteral("1.5 倍行距"));
    QVERIFY(panel->line_value()->isHidden());
    // Settings left at "不改变" are missing from the JSON altogether, and so is the 1.25 entered for
    // the earlier rule.
    QCOMPARE(
        added_step(fixture, dialog),
        QStringLiteral(
            R"({"type":"paragraph_format","line_spacing":{"rule":"one_and_half"},"name":"段落格式"})"));
}

void FormatPanelsTest::paragraph_format_refuses_nothing_set_and_a_bad_pattern()
{
    AppFixture fixture;
    auto* panel = open_panel<ParagraphFormatPanel>(fixture, QStringLiteral("段落格式"));
    StepConfigDialog& dialog = fixture.app().step_config_dialog();
    // A pattern alone sets nothing either.
    panel->pattern()->setText(QStringLiteral("^注"));
    QCOMPARE(added_step(fixture, dialog), QString());
    // With the alignment set, the check for an empty step passes, so the unclosed group in "(注" is
    // the only reason left to refuse.
    pick(panel->alignment(), QStringLiteral("居中"));
    panel->pattern()->setText(QStringLiteral("(注"));
    QCOMPARE(added_step(fixture, dialog), QString());

    const QStringList shown = fixture.dialog_texts();
    QCOMPARE(shown.size(), 2);
    // The two refusals come in the order of the attempts: a warning for the empty step, then an
    // error for the pattern.
    QCOMPARE(shown[0], QStringLiteral("warning|警告|请至少设置一项"));
    // Only the start is compared, because the rest of the text describes the particular fault in
    // the expression.
    QVERIFY2(shown[1].startsWith(QStringLiteral("error|错误|正则表达式无效: ")),
             qPrintable(shown[1]));
    // After a refusal the dialog stays open with the faulty pattern still in its box, so that the
    // user can correct it.
    QVERIFY(dialog.dialog()->isVisible());
    QCOMPARE(panel->pattern()->text(), QStringLiteral("(注"));
}

void FormatPanelsTest::page_setup_named_paper_and_margins()
{
    AppFixture fixture;
    auto* panel = open_panel<PageSetupPanel>(fixture, QStringLiteral("页面设置"));
    StepConfigDialog& dialog = fixture.app().step_config_dialog();
    QCOMPARE(panel->paper()->currentText(), QStringLiteral("不改变"));
    QVERIFY(panel->paper_width()->isHidden());
    // A named paper shows its size, not to be changed.
    pick(panel->paper(), QStringLiteral("A3"));
    // Width and height are joined to be compared in one go: A3 is 297 by 420 mm.
    QCOMPARE(panel->paper_width()->text() + panel->paper_height()->text(),
             QStringLiteral("297 毫米420 毫米"));
    QVERIFY(!panel->paper_width()->isEnabled());
    // Picking a second paper checks that the last choice wins; no trace of A3 may be left in the
    // step.
    pick(panel->paper(), QStringLiteral("A4"));
    pick(panel->orientation(), QStringLiteral("纵向"));
    // The names serve both to find the box in the panel and as the members of the JSON below.
    const std::pair<const char*, double> margins[] = {
        {"top_mm", 37}, {"bottom_mm", 35}, {"left_mm", 28}, {"right_mm", 26}};
    for (const auto& [member, mm] : margins) {
        panel->distance(member)->setValue(mm);
    }

    // A named paper is stored by its name alone, without the width and height its boxes show. The
    // header distance was not touched and is left out.
    QCOMPARE(added_step(fixture, dialog),
             QStringLiteral(
                 R"({"type":"page_setup","paper":"A4","orientation":"portrait",)"
                 R"("top_mm":37,"bottom_mm":35,"left_mm":28,"right_mm":26,"name":"页面设置"})"));
}

void FormatPanelsTest::page_setup_custom_paper_landscape()
{
    AppFixture fixture;
    // This test opens the dialog itself instead of using open_panel, because it needs the moment
    // before a type is chosen.
    fixture.start();
    StepConfigDialog& dialog = open_step_dialog(fixture);
    // The first refusal is for the missing type. The one after the type is chosen is for a panel
    // on which nothing is set; the list of warnings at the end holds both in this order.
    QCOMPARE(added_step(fixture, dialog), QString());
    choose_step_type(dialog, QStringLiteral("页面设置"));
    auto* panel = panel_of<PageSetupPanel>(dialog);
    QCOMPARE(added_step(fixture, dialog), QString());
    pick(panel->paper(), QStringLiteral("自定义"));
    // Unlike a named paper, a custom one lets its size be edited.
    QVERIFY(panel->paper_width()->isEnabled());
    panel->paper_width()->setValue(184);
    panel->paper_height()->setValue(260.5);
    pick(panel->orientation(), QStringLiteral("横向"));
    panel->distance("header_mm")->setValue(15);

    // The size is stored as typed, width first: choosing landscape does not swap 184 and 260.5,
    // but is recorded in a member of its own.
    QCOMPARE(added_step(fixture, dialog),
             QStringLiteral(R"({"type":"page_setup","paper":"184×260.5","orientation":"landscape",)"
                            R"("header_mm":15,"name":"页面设置"})"));
    QCOMPARE(fixture.dialog_texts(), (QStringList{QStringLiteral("warning|警告|请先选择步骤类型"),
                                                  QStringLiteral("warning|警告|请至少设置一项")}));
}

void FormatPanelsTest::number_boxes_step_to_and_from_unchanged()
{
    // The range is 0 to 100 in steps of 0.5, and the last argument allows the state "不改变", for
    // which number() has no value.
    NumberBox box(0, 100, 0.5, true);
    QCOMPARE(box.text(), QStringLiteral("不改变"));
    QCOMPARE(box.number(), std::nullopt);
    // The first step up from "不改变" lands on the lowest value, 0, and not on 0.5.
    box.stepBy(1);
    QCOMPARE(box.number(), std::optional<double>(0));
    // Three steps of 0.5 from 0 give 1.5.
    box.stepBy(3);
    QCOMPARE(box.text(), QStringLiteral("1.5"));
    // Three steps down from 1.5 reach 0 and the fourth goes past it. The further step must not
    // lead below "不改变", which is the bottom of the box.
    box.stepBy(-4);
    box.stepBy(-1);
    QCOMPARE(box.text(), QStringLiteral("不改变"));
    box.set_number(2);
    QCOMPARE(box.text(), QStringLiteral("2"));
    // Typed below the lowest value: "不改变" once the typing ends.
    box.findChild<QLineEdit*>()->setText(QStringLiteral("-0.2"));
    // Ends the typing as leaving the box would, so that the text is turned into a value. -0.2 lies
    // under the minimum of 0 and so counts as no number.
    box.interpretText();
    QCOMPARE(box.number(), std::nullopt);
}

void FormatPanelsTest::font_panel_takes_a_latin_font()
{
    AppFixture fixture;
    StepConfigDialog& dialog = open_font_panel(fixture);
    // The font panel has several combo boxes, so each is found by its object name.
    auto* latin = dialog.dialog()->findChild<QComboBox*>(QStringLiteral("latin_font_combo"));
    QVERIFY(latin != nullptr);
    // The nine entries are "不设置" and eight fonts.
    QCOMPARE(latin->count(), 9);
    QCOMPARE(latin->itemText(0), QStringLiteral("不设置"));
    QCOMPARE(latin->itemText(7), QStringLiteral("Times New Roman"));
    QCOMPARE(latin->currentIndex(), 0);
    pick(dialog.dialog()->findChild<QComboBox*>(QStringLiteral("selected_font_combo")),
         QStringLiteral("仿宋"));
    pick(latin, QStringLiteral("Times New Roman"));

    // The Latin font gets a member of its own and also follows the main font in the step's name,
    // after a slash.
    QCOMPARE(added_step(fixture, dialog),
             QStringLiteral(R"({"type":"set_font","font":"仿宋","latin_font":"Times New Roman",)"
                            R"("name":"设置字体为 仿宋 / Times New Roman"})"));
    QCOMPARE(fixture.log_messages().last(),
             QStringLiteral("已添加步骤: 设置字体为 仿宋 / Times New Roman"));
}

void FormatPanelsTest::font_panel_takes_a_size_and_refuses_another()
{
    AppFixture fixture;
    StepConfigDialog& dialog = open_font_panel(fixture);
    auto* size = dialog.dialog()->findChild<QComboBox*>(QStringLiteral("font_size_combo"));
    QVERIFY(size != nullptr);
    QVERIFY(size->isEditable());
    QCOMPARE(size->currentText(), QStringLiteral("不设置"));
    QCOMPARE(size->itemText(0), QStringLiteral("不设置"));
    QCOMPARE(size->itemText(1), QStringLiteral("初号"));
    // With a valid font picked, the size is the only thing the dialog can object to.
    pick(dialog.dialog()->findChild<QComboBox*>(QStringLiteral("selected_font_combo")),
         QStringLiteral("仿宋"));

    // A size the step would refuse stays in the dialog with a warning.
    size->setEditText(QStringLiteral("十号"));
    QCOMPARE(added_step(fixture, dialog), QString());
    QCOMPARE(fixture.dialog_texts().size(), 1);
    QVERIFY2(fixture.dialog_texts()[0].startsWith(QStringLiteral("warning|警告|字号应为 ")),
             qPrintable(fixture.dialog_texts()[0]));
    QVERIFY(dialog.dialog()->isVisible());

    // The same dialog is used again after the warning: once the size is a known one, the step goes
    // through with the font picked earlier.
    pick(size, QStringLiteral("三号"));
    QCOMPARE(added_step(fixture, dialog),
             QStringLiteral(
                 R"({"type":"set_font","font":"仿宋","size":"三号","name":"设置字体为 仿宋，三号"})"));
    // The step list describes the size as the name does.
    QVERIFY2(fixture.app().steps_tree->topLevelItem(0)->text(1).contains(
                 QStringLiteral("仿宋，三号")),
             qPrintable(fixture.app().steps_tree->topLevelItem(0)->text(1)));
}

QTEST_MAIN(FormatPanelsTest)
#include "format_panels_test.moc"
