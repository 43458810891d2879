// Renders the main window and its dialogs to PNG files (normally on the
// offscreen platform), or grabs the whole screen, for the README's pictures.
//
//   vellumora-screenshot windows <folder>   main-window.png, files-dialog.png,
//                                           step-dialog.png, step-dialog-edit.png,
//                                           step-dialog-font.png,
//                                           step-dialog-paragraph.png,
//                                           step-dialog-page.png,
//                                           question-box.png,
//                                           settings-dialog.png, settings-rules.png,
//                                           history-chooser.png, rule-picker.png,
//                                           preview-dialog.png, main-window-run.png
//   vellumora-screenshot screen <file.png>  the whole screen as it is now
#include "app/translations.h"
#include "app/vellumora_app.h"
#include "dialogs/history/history_chooser.h"
#include "dialogs/preview/preview_dialog.h"
#include "dialogs/qt_user_dialogs.h"
#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/rule_tester.h"
#include "dialogs/settings/rule_settings_tab.h"
#include "dialogs/settings/rule_settings_tabs.h"
#include "dialogs/settings/settings_dialog.h"
#include "dialogs/silent_dialogs.h"
#include "dialogs/step/page_setup_panel.h"
#include "dialogs/step/paragraph_format_panel.h"
#include "dialogs/step/rule_panel.h"
#include "dialogs/step/saved_rule_picker.h"
#include "dialogs/step/setting_boxes.h"
#include "dialogs/step/step_config_dialog.h"
#include "docx/package/package_writer.h"
#include "history/history_store.h"
#include "model/rule_fields.h"
#include "model/step.h"
#include "model/step_types.h"
#include "platform/paths.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using vellumora::model::Json;
using vellumora::model::Step;
using vellumora::model::StepType;

// A saved step list with a fixed time, so that the pictures do not change.
Json history_entry(const std::string& name, const std::vector<Step>& steps,
                   const std::string& timestamp)
{
    Json entry = vellumora::history::make_history_entry(name, steps);
    entry["timestamp"] = timestamp;
    return entry;
}

// The step dialog on the find-and-replace panel with a few rules, one checked.
QDialog* show_step_dialog(vellumora::app::VellumoraApp& app)
{
    vellumora::dialogs::StepConfigDialog& step_dialog = app.step_config_dialog();
    // The dialog has to be built first, since the combo box and the panels used below are part of
    // it.
    QDialog* dialog = step_dialog.build_step_config_dialog();
    step_dialog.step_type_combo()->setCurrentText(QStringLiteral("正则查找与替换"));
    // The selection handler is called by hand once the combo box holds the new type, so that the
    // matching panel is in place before it is used.
    step_dialog.on_step_type_selected_in_dialog();
    vellumora::dialogs::RulePanel* panel =
        step_dialog.rule_panel(vellumora::model::RuleKind::replace);
    // The values stand in the order of ReplaceField::names, and each row needs at least as many
    // values as there are names. The second rule turns 2026年 into 2026 年, because \1 puts back the
    // four digits.
    const QStringList rules[] = {{"有限公司", "集团", "公司名称"},
                                 {"(\\d{4})年", "\\1 年", "年份后加空格"},
                                 {"\\s+$", "", "去掉行尾空白"}};
    for (const QStringList& rule : rules) {
        int field = 0;
        for (const std::string_view key : vellumora::model::ReplaceField::names) {
            // Each editor of this form has to be a QLineEdit, since the cast result is used
            // without a test. field moves on together with the key, so the first value goes to the
            // first name.
            qobject_cast<QLineEdit*>(panel->form()->editor(key))->setText(rule[field++]);
        }
        // Adds what the form holds at this moment, so all of the rule's fields must be filled
        // before the call.
        step_dialog.add_replace_rule_in_dialog();
    }
    // Row 0 exists only because the loop above has already added its rules.
    step_dialog.on_replace_rule_select_click(panel->table()->topLevelItem(0));
    step_dialog.scope_check()->setChecked(true);
    // A rule being typed, tried on the tester's sample.
    panel->tester()->toggle_button()->setChecked(true);
    qobject_cast<QLineEdit*>(panel->form()->editor("find"))
        ->setText(QStringLiteral("(\\d{4})年(\\d+)月"));
    // With the pattern above, 2026年12月 becomes 2026-12. This rule is left in the form and not
    // added to the table.
    qobject_cast<QLineEdit*>(panel->form()->editor("replace"))->setText(QStringLiteral("\\1-\\2"));
    dialog->show();
    // show() only queues the layout and the painting, so the events are worked through here before
    // the caller grabs the picture.
    QApplication::processEvents();
    return dialog;
}

// The step dialog on the panel of `type`, filled by `fill`.
QDialog* show_step_type(vellumora::app::VellumoraApp& app, const QString& type,
                        void (*fill)(vellumora::dialogs::StepConfigDialog&))
{
    vellumora::dialogs::StepConfigDialog& step_dialog = app.step_config_dialog();
    QDialog* dialog = step_dialog.build_step_config_dialog();
    step_dialog.step_type_combo()->setCurrentText(type);
    step_dialog.on_step_type_selected_in_dialog();
    // fill comes after the type is selected, because the fill functions look up widgets and the
    // settings panel that belong to that type.
    fill(step_dialog);
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

// Looks for the exact caption. If it is not in the list, findText gives -1 and the box ends up
// with nothing selected, so a wrong caption shows as an empty box in the picture.
void pick(QComboBox* box, const QString& caption) { box->setCurrentIndex(box->findText(caption)); }

// The font step of an official document: 仿宋 for Chinese, Times New Roman
// for Latin letters and digits, in 三号.
void fill_font_step(vellumora::dialogs::StepConfigDialog& step_dialog)
{
    // The boxes are found by their object names, and findChild gives null for an unknown one.
    // Renaming a box in the font panel therefore means changing the string here as well.
    QDialog* dialog = step_dialog.dialog();
    pick(dialog->findChild<QComboBox*>(QStringLiteral("selected_font_combo")),
         QStringLiteral("仿宋"));
    pick(dialog->findChild<QComboBox*>(QStringLiteral("latin_font_combo")),
         QStringLiteral("Times New Roman"));
    pick(dialog->findChild<QComboBox*>(QStringLiteral("font_size_combo")), QStringLiteral("三号"));
}

// The body text of an official document: justified, first lines indented
// two characters, 28 points fixed line spacing.
void fill_paragraph_step(vellumora::dialogs::StepConfigDialog& step_dialog)
{
    // The cast gives a usable panel only while the paragraph type is the selected one, so this
    // function must be paired with 段落格式 in render_windows.
    auto* panel =
        qobject_cast<vellumora::dialogs::ParagraphFormatPanel*>(step_dialog.settings_panel());
    pick(panel->alignment(), QStringLiteral("两端对齐"));
    panel->first_line_indent()->set_number(2);
    // The rule is chosen before its value, so that 28 is entered with fixed spacing already in
    // force. The unit and the value of the space after follow the same order.
    pick(panel->line_rule(), QStringLiteral("固定值"));
    panel->line_value()->setValue(28);
    pick(panel->after_unit(), QStringLiteral("行"));
    panel->after_value()->setValue(0);
    step_dialog.scope_check()->setChecked(true);
}

// The page of an official document: A4, margins of 37, 35, 28 and 26 mm.
void fill_page_step(vellumora::dialogs::StepConfigDialog& step_dialog)
{
    auto* panel = qobject_cast<vellumora::dialogs::PageSetupPanel*>(step_dialog.settings_panel());
    pick(panel->paper(), QStringLiteral("A4"));
    pick(panel->orientation(), QStringLiteral("纵向"));
    // The first member is the key that distance() looks the box up by, and the second is the
    // number in millimetres, so the pairs can stand in any order.
    const std::pair<const char*, double> margins[] = {
        {"top_mm", 37}, {"bottom_mm", 35}, {"left_mm", 28}, {"right_mm", 26}};
    for (const auto& [member, mm] : margins) {
        panel->distance(member)->set_number(mm);
    }
}

// A document of `paragraphs` paragraphs, long enough for a run to be seen.
void write_long_document(const QString& path, int paragraphs)
{
    const std::string w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    std::string body;
    for (int i = 0; i < paragraphs; ++i) {
        // Numbers start at 1, so the first paragraph reads 本公司第1条规定. Each paragraph holds 公司 once,
        // which gives the replace step of render_run one hit per paragraph. The text has no
        // characters that XML would need escaped.
        body += "<w:p><w:r><w:t>本公司第" + std::to_string(i + 1) + "条规定</w:t></w:r></w:p>";
    }
    // Three parts are enough for a readable package: the content types, the relationship that
    // leads to word/document.xml, and the document itself. The part name has to agree in all three
    // places.
    vellumora::docx::write_package(
        vellumora::platform::path_from_utf8(path.toStdString()),
        {{"[Content_Types].xml",
          R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
          R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
         {"_rels/.rels",
          R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
         {"word/document.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                               "<w:document xmlns:w=\"" +
                                   w + "\"><w:body>" + body + "</w:body></w:document>"}});
}

// Always writes PNG, whatever the file's suffix is. A failure is reported here, so callers only
// have to carry the result on.
bool save(const QPixmap& picture, const QString& file)
{
    if (!picture.save(file, "PNG")) {
        QTextStream(stderr) << "cannot write " << file << "\n";
        return false;
    }
    return true;
}

// Takes the still pictures one after another from a single app object, hiding each dialog before
// the next one. One failed save does not end the work; it only turns the final result into 1.
int render_windows(const QString& folder)
{
    QDir().mkpath(folder);
    // Rule libraries the pictures show are written here, never into the
    // user's configuration folder.
    QTemporaryDir config;
    // Set before the app object is built, so that whatever it reads or writes from then on goes to
    // the temporary folder, which is removed on return.
    qputenv("VELLUMORA_CONFIG_DIR", config.path().toUtf8());
    // Declared before the app, which holds a pointer to it, so the window is destroyed after the
    // app.
    QMainWindow root;
    vellumora::app::VellumoraApp app(&root,
                                     std::make_unique<vellumora::dialogs::QtUserDialogs>(&root));
    root.setWindowState(Qt::WindowNoState);
    root.resize(1280, 800);

    // A typical session, so that the picture shows every panel in use.
    app.selected_files = {"/home/user/文档/年度报告.docx", "/home/user/文档/会议纪要.docx",
                          "/home/user/文档/项目计划.docx"};
    // The file list is assigned directly, without the dialog that normally fills it, so the label
    // and the log lines are set by hand to match.
    app.file_count_label->setText(QStringLiteral("已选择 3 个文件"));
    app.steps = {Step::heading_to_text(), Step::set_font("宋体"),
                 Step::with_rules(StepType::regex_replace,
                                  Json::array({Json::array({"公司", "集团", ""})}))};
    // Needed after steps is assigned directly, as the tree does not follow the vector by itself.
    app.update_steps_tree();
    app.log(QStringLiteral("已选择 3 个文件"));
    app.output_folder = "/home/user/输出";
    app.output_folder_label->setText(QStringLiteral("输出文件夹: /home/user/输出"));
    app.log(QStringLiteral("已设置输出文件夹: /home/user/输出"));

    root.show();
    QApplication::processEvents();
    bool ok = save(root.grab(), QDir(folder).filePath(QStringLiteral("main-window.png")));

    std::unique_ptr<QDialog> dialog = app.build_files_dialog();
    dialog->show();
    QApplication::processEvents();
    // save() stands on the left of && so that the picture is written even when an earlier one
    // failed. The other way round, the first failure would skip all later pictures.
    ok = save(dialog->grab(), QDir(folder).filePath(QStringLiteral("files-dialog.png"))) && ok;
    dialog->hide();

    QDialog* step_dialog = show_step_dialog(app);
    ok = save(step_dialog->grab(), QDir(folder).filePath(QStringLiteral("step-dialog.png"))) && ok;
    step_dialog->hide();

    const std::pair<const char*, void (*)(vellumora::dialogs::StepConfigDialog&)> types[] = {
        {"设置字体", fill_font_step},
        {"段落格式", fill_paragraph_step},
        {"页面设置", fill_page_step}};
    const char* const files[] = {"step-dialog-font.png", "step-dialog-paragraph.png",
                                 "step-dialog-page.png"};
    // types and files are matched by position: index 1 fills 段落格式 and writes
    // step-dialog-paragraph.png. Both arrays need the same order, and files must be at least as
    // long as types, whose size sets the limit.
    for (std::size_t i = 0; i < std::size(types); ++i) {
        QDialog* shown = show_step_type(app, QString::fromUtf8(types[i].first), types[i].second);
        ok = save(shown->grab(), QDir(folder).filePath(QString::fromLatin1(files[i]))) && ok;
        shown->hide();
    }

    // Relies on the three steps assigned at the start still being in app.steps.
    QDialog* edit_dialog = app.step_config_dialog().build_step_edit_dialog(2);
    edit_dialog->show();
    QApplication::processEvents();
    ok = save(edit_dialog->grab(), QDir(folder).filePath(QStringLiteral("step-dialog-edit.png"))) &&
         ok;
    edit_dialog->hide();

    // Shows that Qt's own button texts are Chinese.
    QMessageBox question(QMessageBox::Question, QStringLiteral("确认"),
                         QStringLiteral("确定要处理 3 个文件吗？"),
                         QMessageBox::Yes | QMessageBox::No, &root);
    // Shown with show() and not exec(), which would wait here for an answer nobody gives.
    question.show();
    QApplication::processEvents();
    ok = save(question.grab(), QDir(folder).filePath(QStringLiteral("question-box.png"))) && ok;
    question.hide();

    // Has to be filled before the settings dialog and the history chooser are built, so that both
    // have entries to show.
    app.history_steps = {
        history_entry("周报格式", app.steps, "2026-12-14 16:20:05.318204"),
        history_entry("合同清理", {Step::remove_automatic_numbering(), Step::set_font("仿宋")},
                      "2026-12-15 09:02:41")};
    std::unique_ptr<QDialog> settings = app.build_settings_dialog();
    // Tabs are counted from 0, so this is the fifth one. A new tab placed before it would shift
    // the number and change the picture.
    settings->findChild<QTabWidget*>()->setCurrentIndex(4);
    settings->show();
    QApplication::processEvents();
    ok = save(settings->grab(), QDir(folder).filePath(QStringLiteral("settings-dialog.png"))) && ok;
    settings->hide();

    // The find-and-replace tab with the rules a user keeps there.
    settings = app.build_settings_dialog();
    // Fetched only after the rebuild above, because assigning settings destroys the earlier dialog
    // together with its tabs.
    vellumora::dialogs::RuleSettingsTab* tab =
        app.settings_dialog->rule_tabs()->tab(vellumora::model::RuleKind::replace);
    // Same order of values as ReplaceField::names. In the last rule the lazy .+? stops at the
    // nearest closing quote, so “甲”和“乙” becomes 「甲」和「乙」; a greedy match would run from the first
    // quote to the last.
    const QStringList library[] = {{"有限公司", "集团", "公司名称"},
                                   {"(\\d{4})年", "\\1 年", "年份后加空格"},
                                   {"[ \\t]+$", "", "去掉行尾空白"},
                                   {"“(.+?)”", "「\\1」", "引号换成直角引号"}};
    for (const QStringList& rule : library) {
        int field = 0;
        for (const std::string_view key : vellumora::model::ReplaceField::names) {
            qobject_cast<QLineEdit*>(tab->form()->editor(key))->setText(rule[field++]);
        }
        tab->add_rule();
    }
    // Must happen before the rule picker is built further down, since that one lists saved rules.
    tab->save_all_rules(true);
    tab->tester()->toggle_button()->setChecked(true);
    // The second tab, counted from 0, is the one whose form and table were just filled.
    settings->findChild<QTabWidget*>()->setCurrentIndex(1);
    settings->show();
    QApplication::processEvents();
    ok = save(settings->grab(), QDir(folder).filePath(QStringLiteral("settings-rules.png"))) && ok;
    settings->hide();

    std::unique_ptr<vellumora::dialogs::HistoryChooser> chooser = app.build_history_chooser();
    chooser->show();
    QApplication::processEvents();
    ok = save(chooser->grab(), QDir(folder).filePath(QStringLiteral("history-chooser.png"))) && ok;
    chooser->hide();

    // The saved find-and-replace rules, as the step dialog's picker lists them.
    QDialog* picker =
        app.step_config_dialog().build_saved_rule_picker(vellumora::model::RuleKind::replace);
    // No picker means no picture, which counts as a failure. The pictures taken up to here stay on
    // disk.
    if (picker == nullptr) {
        return 1;
    }
    picker->show();
    QApplication::processEvents();
    ok = save(picker->grab(), QDir(folder).filePath(QStringLiteral("rule-picker.png"))) && ok;
    return ok ? 0 : 1;
}

// The main window during a run over real documents, stopped once the picture
// is taken.
int render_run(const QString& folder)
{
    QDir().mkpath(folder);
    // Holds the configuration, the input documents and the output folder, and removes them all on
    // return. It is declared before the app, so it outlasts the run's owner.
    QTemporaryDir work;
    qputenv("VELLUMORA_CONFIG_DIR", work.path().toUtf8());
    QMainWindow root;
    // Nobody is there to click, yet process_files starts only when ask_yes_no says yes, so the
    // question has to be answered without a window.
    vellumora::app::VellumoraApp app(&root, std::make_unique<vellumora::dialogs::SilentDialogs>());
    root.setWindowState(Qt::WindowNoState);
    root.resize(1280, 800);
    const char* names[] = {"年度报告", "会议纪要", "项目计划", "采购合同", "员工手册", "季度总结",
                           "培训方案", "招标文件", "审计报告", "工作周报", "产品说明", "质量手册"};
    // 4 parts of 12 names give 48 documents, the number written into the label below. Changing
    // either count means changing that text too.
    for (int part = 1; part <= 4; ++part) {
        for (const char* name : names) {
            const QString path =
                work.filePath(QStringLiteral("%1-%2.docx").arg(QString::fromUtf8(name)).arg(part));
            write_long_document(path, 60000);
            app.selected_files.push_back(path.toStdString());
        }
    }
    app.file_count_label->setText(QStringLiteral("已选择 48 个文件"));
    app.steps = {Step::heading_to_text(),
                 Step::with_rules(StepType::regex_replace,
                                  Json::array({Json::array({"公司", "集团", ""})}))};
    app.update_steps_tree();
    // The real output goes to the temporary folder, while the label shows a fixed path, so that no
    // random folder name gets into the picture.
    app.output_folder = work.filePath(QStringLiteral("输出")).toStdString();
    app.output_folder_label->setText(QStringLiteral("输出文件夹: /home/user/输出"));
    root.show();

    // The preview of the first three documents.
    const std::vector<std::string> all = app.selected_files;
    // start_run reads selected_files, so shortening the list limits the preview to three
    // documents. The full list is kept in all and put back before the real run.
    app.selected_files.assign(all.begin(), all.begin() + 3);
    app.preview_files();
    // The dialog appears only when finish_run receives the end of the run, so the wait has to keep
    // the event loop going, which qWaitFor does. The limit is 600,000 ms, ten minutes.
    bool ok = QTest::qWaitFor([&] { return app.preview_dialog() != nullptr; }, 600'000);
    if (ok) {
        QApplication::processEvents();
        ok = save(app.preview_dialog()->grab(),
                  QDir(folder).filePath(QStringLiteral("preview-dialog.png")));
        // The preview is modal and deletes itself on close, so it is out of the way before the
        // main window is pictured.
        app.preview_dialog()->close();
    }
    app.selected_files = all;

    app.process_files();
    // The bar's value is the number of finished documents, so the picture shows a run with at
    // least 17 of 48 done. The preview before it could reach 3 at most and cannot satisfy the
    // test.
    const bool seen = QTest::qWaitFor([&] { return app.progress_bar->value() >= 17; }, 600'000);
    // Without a run in view there is nothing to picture, so here a timeout skips the save and
    // makes the result a failure.
    ok = seen && save(root.grab(), QDir(folder).filePath(QStringLiteral("main-window-run.png"))) &&
         ok;
    app.stop_processing();
    // The wait stands first in the condition, so it takes place even when a picture failed. The
    // documents in work must finish before the app, the window and the temporary folder are
    // destroyed.
    return QTest::qWaitFor([&] { return !app.run_in_progress(); }, 600'000) && ok ? 0 : 1;
}

int grab_screen(const QString& file)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window id 0 stands for the whole screen, so other programs' windows are in the picture too.
    return save(screen->grabWindow(0), file) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to exist before any widget or translation. It also takes Qt's own options, such as
    // -platform offscreen, out of the arguments, so they do not disturb the count below.
    QApplication application(argc, argv);
    vellumora::app::load_qt_translations();
    const QStringList arguments = QCoreApplication::arguments();
    // The program name counts as an argument, so three means a mode and a target.
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("windows")) {
        const int windows = render_windows(arguments[2]);
        // render_run is called even if render_windows failed, so one call yields as many pictures
        // as possible. The exit code is 0 only when both succeed.
        return render_run(arguments[2]) == 0 ? windows : 1;
    }
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("screen")) {
        return grab_screen(arguments[2]);
    }
    QTextStream(stderr) << "usage: vellumora-screenshot windows <folder> | screen <file.png>\n";
    // A wrong call gives 2, which scripts can tell from the 1 of a picture that could not be made.
    return 2;
}
