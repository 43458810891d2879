// Every step type composed through the step dialog, then run with "开始处理"
// on a small document.
#include "step_dialog_driver.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/step/page_setup_panel.h"
#include "dialogs/step/paragraph_format_panel.h"
#include "dialogs/step/setting_boxes.h"
#include "platform/paths.h"
#include "support/docx_fixture.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using vellumora::dialogs::StepConfigDialog;
using vellumora::platform::path_from_utf8;
using namespace vellumora::testing;

namespace {

// One row of the test's table: a step type and what to enter for it in the dialog. `settings` has
// a default, so rows for types without a panel of settings can stop after the font.
struct Composition {
    const char* type;
    QStringList rule;  // the rule's editor texts; empty for a type without rules
    const char* font;  // picked in the font box, or nullptr
    // Sets what a panel of settings shows, or nullptr.
    void (*settings)(vellumora::dialogs::SettingsPanel*) = nullptr;
};

// findText gives -1 for a caption the box lacks, and setCurrentIndex(-1) then clears the choice,
// so a wrong caption shows only in the checks after the run.
void pick(QComboBox* box, const QString& caption) { box->setCurrentIndex(box->findText(caption)); }

void centred_with_fixed_lines(vellumora::dialogs::SettingsPanel* shown)
{
    // The cast gives the panel only while the paragraph type is the one chosen, so compose_step
    // calls this after choose_step_type.
    auto* panel = qobject_cast<vellumora::dialogs::ParagraphFormatPanel*>(shown);
    pick(panel->alignment(), QStringLiteral("居中"));
    panel->first_line_indent()->set_number(2);
    pick(panel->line_rule(), QStringLiteral("固定值"));
    panel->line_value()->setValue(28);
}

void a4_with_margins(vellumora::dialogs::SettingsPanel* shown)
{
    auto* panel = qobject_cast<vellumora::dialogs::PageSetupPanel*>(shown);
    pick(panel->paper(), QStringLiteral("A4"));
    panel->distance("top_mm")->set_number(37);
}

// Adds one step through the dialog. The type is chosen first because the parameter controls looked
// up afterwards belong to that type.
void compose_step(AppFixture& fixture, const Composition& step)
{
    StepConfigDialog& dialog = open_step_dialog(fixture);
    choose_step_type(dialog, QString::fromUtf8(step.type));
    if (step.font != nullptr) {
        // The lookup has no object name, so it takes the first combo box found within the
        // parameter frame.
        dialog.params_frame()->findChild<QComboBox*>()->setCurrentText(
            QString::fromUtf8(step.font));
    }
    if (step.settings != nullptr) {
        step.settings(dialog.settings_panel());
    }
    // A rule goes from the form into the panel's table before the step is confirmed. Rows with an
    // empty list skip this, as their types have no RulePanel to find.
    if (!step.rule.isEmpty()) {
        auto* panel = dialog.params_frame()->findChild<vellumora::dialogs::RulePanel*>();
        fill_form(*panel->form(), step.rule);
        click(panel->form()->add_button());
        press_cell(panel->table(), 0, 0);
    }
    click(button_in(dialog.dialog(), QStringLiteral("添加步骤")));
}

}  // namespace

class ComposeAndRunTest : public QObject {
    Q_OBJECT

private slots:
    void every_step_type_composed_in_the_dialog_runs();
};

void ComposeAndRunTest::every_step_type_composed_in_the_dialog_runs()
{
    QTemporaryDir work;
    const QString input = work.filePath(QStringLiteral("报告.docx"));
    // Three paragraphs give the steps something to act on: a Heading1, a numbered paragraph
    // holding 公司, and a plain one holding 重要.
    write_docx(
        path_from_utf8(input.toStdString()),
        R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:t>第一章 总则</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr>)"
        R"(<w:r><w:t>公司成立于2020年</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:t>重要事项</w:t></w:r></w:p>)");
    AppFixture fixture;
    fixture.start();
    // The order counts: the Heading1 is turned into body text first, so the Heading2 looked for at
    // the end comes from the "^第.章" rule with level 2.
    const Composition steps[] = {
        {"标题转正文", {}, nullptr},
        {"移除自动编号", {}, nullptr},
        {"设置字体", {}, "黑体"},
        {"正则匹配标题", {"^第.章", "2", ""}, nullptr},
        {"正则查找与替换", {"公司", "集团", ""}, nullptr},
        {"正则修改文件名", {"报告", "年报", ""}, nullptr},
        {"正则匹配字符串样式", {"重要", "", "五号", "红色", "是", "", "", "", ""}, nullptr},
        {"段落格式", {}, nullptr, centred_with_fixed_lines},
        {"页面设置", {}, nullptr, a4_with_margins},
    };
    for (const Composition& step : steps) {
        compose_step(fixture, step);
    }
    QCOMPARE(fixture.app().steps_tree->topLevelItemCount(), static_cast<int>(std::size(steps)));
    // No dialog has appeared while composing, so the exact list compared at the end holds only
    // what the run itself shows.
    QVERIFY(fixture.dialog_texts().isEmpty());

    auto& app = fixture.app();
    app.selected_files = {input.toStdString()};
    app.output_folder = work.filePath(QStringLiteral("输出")).toStdString();
    // The one answer is for the question that asks to confirm the run.
    fixture.dialogs().yes_no_answers = {true};
    // Composing has already written to the log; counting its lines here lets the checks look at
    // the run's messages alone.
    const int before = fixture.log_lines().size();
    click(fixture.button(QStringLiteral("开始处理")));
    // The log and the output file are read only after this wait, since the click does not wait for
    // the run to end.
    fixture.wait_for_run();

    const QStringList log = fixture.log_messages().mid(before);
    // Steps are numbered from 1 in the log but from 0 in the array: n = 3 expects "步骤 3 (设置字体)
    // 完成". Only the start of the line is compared, so details may follow.
    for (int n = 1; n <= static_cast<int>(std::size(steps)); ++n) {
        const QString done = QStringLiteral("  -> 步骤 %1 (%2) 完成")
                                 .arg(n)
                                 .arg(QString::fromUtf8(steps[n - 1].type));
        const bool logged =
            std::ranges::any_of(log, [&](const QString& line) { return line.startsWith(done); });
        QVERIFY2(logged, qPrintable(done));
    }
    // The closing message names the input file, although the rename rule has turned 报告 into 年报 for
    // the output opened next.
    QCOMPARE(log.last(), QStringLiteral("报告.docx 处理成功"));
    const std::string document =
        read_part(path_from_utf8(work.filePath(QStringLiteral("输出/年报.docx")).toStdString()),
                  "word/document.xml");
    const QString xml = QString::fromStdString(document);
    QVERIFY(xml.contains(QStringLiteral("集团成立于2020年")));
    QVERIFY(!xml.contains(QStringLiteral("公司")));
    QVERIFY(xml.contains(QStringLiteral(R"(<w:pStyle w:val="Heading2"/>)")));
    QVERIFY(xml.contains(QStringLiteral("黑体")));
    QVERIFY(xml.contains(QStringLiteral("<w:b/>")));
    // Font sizes are stored in half-points: 五号 is 10.5 points, hence 21.
    QVERIFY(xml.contains(QStringLiteral(R"(<w:sz w:val="21"/>)")));
    QVERIFY(xml.contains(QStringLiteral(R"(w:w="11906" w:h="16838")")));
    // Margins are stored in twentieths of a point: 37 mm / 25.4 × 1440 = 2097.6, rounded to 2098.
    QVERIFY(xml.contains(QStringLiteral(R"(w:top="2098")")));
    const QString styles = QString::fromStdString(
        read_part(path_from_utf8(work.filePath(QStringLiteral("输出/年报.docx")).toStdString()),
                  "word/styles.xml"));
    // The paragraph format is looked for in the style sheet, not in the document body as the
    // checks above are.
    QVERIFY2(styles.contains(QStringLiteral(R"(<w:jc w:val="center"/>)")), qPrintable(styles));
    // 28 points × 20 = 560, and "exact" stands for 固定值. The indent below is in hundredths of a
    // character, so 2 becomes 200.
    QVERIFY(styles.contains(QStringLiteral(R"(w:line="560" w:lineRule="exact")")));
    QVERIFY(styles.contains(QStringLiteral(R"(w:firstLineChars="200")")));
    QCOMPARE(fixture.dialog_texts(),
             (QStringList{"ask_yes_no|确认|确定要处理 1 个文件吗？",
                          "information|完成|处理完成: 成功 1 个, 失败 0 个"}));
}

QTEST_MAIN(ComposeAndRunTest)
#include "compose_and_run_test.moc"
