// A user's day through the real windows: compose two steps, keep them as a
// saved step list, clear the list, load the saved list back and run it.
#include "step_dialog_driver.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/step/rule_panel.h"
#include "platform/paths.h"
#include "support/docx_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using vellumora::dialogs::RulePanel;
using vellumora::dialogs::StepConfigDialog;
using vellumora::platform::path_from_utf8;
using namespace vellumora::testing;

// One long test on purpose of order: each stage uses what the one before left behind, from the
// composed steps to the saved list and then the run. A failure early on makes later checks
// meaningless.
class UsersDayTest : public QObject {
    Q_OBJECT

private slots:
    void saved_steps_come_back_and_run();
};

void UsersDayTest::saved_steps_come_back_and_run()
{
    // Declared before the fixture, so the folder is deleted only after the application object is
    // gone.
    QTemporaryDir work;
    const QString input = work.filePath(QStringLiteral("通知.docx"));
    // 公司 stands inside 本公司, so the replace rule should turn it into 本集团.
    write_docx(path_from_utf8(input.toStdString()),
               R"(<w:p><w:r><w:t>本公司定于周一开会</w:t></w:r></w:p>)");
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();

    StepConfigDialog& replace = open_step_dialog(fixture);
    choose_step_type(replace, QStringLiteral("正则查找与替换"));
    auto* panel = replace.params_frame()->findChild<RulePanel*>();
    fill_form(*panel->form(), {"公司", "集团", "改名"});
    click(panel->form()->add_button());
    // Column 0 is the tick cell. The press must leave the new rule ticked, since the run expects
    // it to be applied.
    press_cell(panel->table(), 0, 0);
    click(button_in(replace.dialog(), QStringLiteral("添加步骤")));

    StepConfigDialog& font = open_step_dialog(fixture);
    choose_step_type(font, QStringLiteral("设置字体"));
    font.params_frame()->findChild<QComboBox*>()->setCurrentText(QStringLiteral("楷体"));
    click(button_in(font.dialog(), QStringLiteral("添加步骤")));
    QCOMPARE(app.steps.size(), std::size_t{2});

    // The answer is set before the click, because the click itself asks for the name.
    fixture.dialogs().string_answers = {QStringLiteral("会议通知")};
    click(fixture.button(QStringLiteral("保存为历史步骤")));
    const QByteArray saved = fixture.read_config(QStringLiteral("history_steps.json"));
    QVERIFY(saved.contains("会议通知"));

    // Row 0 is deleted twice, as the second step moves up once the first is gone.
    for (int i = 0; i < 2; ++i) {
        app.steps_tree->topLevelItem(0)->setSelected(true);
        click(fixture.button(QStringLiteral("删除选中步骤")));
    }
    QVERIFY(app.steps.empty());

    // The chooser is modal: act in it once its loop runs.
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(chooser != nullptr);
        auto* table = chooser->findChild<QTreeWidget*>();
        const QRect first = table->visualItemRect(table->topLevelItem(0));
        // The click goes to the viewport because visualItemRect uses its coordinates.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
        click(button_in(chooser, QStringLiteral("加载选中步骤")));
    });
    // Returns only when the chooser has closed, so the timer above must be set first.
    click(fixture.button(QStringLiteral("加载历史步骤")));
    QCOMPARE(app.steps_tree->topLevelItemCount(), 2);
    // Loading must leave the saved file byte for byte as it was.
    QCOMPARE(fixture.read_config(QStringLiteral("history_steps.json")), saved);

    // The input and output are set directly instead of being picked in file dialogs.
    app.selected_files = {input.toStdString()};
    app.output_folder = work.filePath(QStringLiteral("输出")).toStdString();
    fixture.dialogs().yes_no_answers = {true};
    click(fixture.button(QStringLiteral("开始处理")));
    // The output and the final messages are checked only once the run has ended.
    fixture.wait_for_run();

    QCOMPARE(fixture.log_messages().last(), QStringLiteral("通知.docx 处理成功"));
    const QString xml = QString::fromStdString(read_part(
        path_from_utf8(work.filePath(QStringLiteral("输出/通知_processed.docx")).toStdString()),
        "word/document.xml"));
    // The two checks cover one loaded step each: the replaced text, then the font.
    QVERIFY(xml.contains(QStringLiteral("本集团定于周一开会")));
    QVERIFY(xml.contains(QStringLiteral("楷体")));
    // Only the last three texts are compared, so messages from earlier stages do not matter.
    QCOMPARE(fixture.dialog_texts().mid(fixture.dialog_texts().size() - 3),
             (QStringList{"information|成功|已加载历史步骤: 会议通知",
                          "ask_yes_no|确认|确定要处理 1 个文件吗？",
                          "information|完成|处理完成: 成功 1 个, 失败 0 个"}));
}

QTEST_MAIN(UsersDayTest)
#include "users_day_test.moc"
