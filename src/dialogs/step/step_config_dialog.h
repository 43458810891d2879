#pragma once

#include "dialogs/dialog_context.h"
#include "dialogs/step/rule_panel.h"
#include "dialogs/step/settings_panel.h"
#include "model/rule_library.h"
#include "model/step_types.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

class QTreeWidgetItem;
class QWidget;

namespace vellumora::dialogs {

class SavedRulePicker;
class SizeBox;

// Where the 800 × 700 step dialog goes on a screen of this size: centred
// across, its middle at 38/100 of the height, never above the screen's top.
QPoint step_config_dialog_position(QSize screen);

// The step configuration dialog: the type box, the parameter area with the
// chosen type's panel, and "添加步骤", which adds the step to the main step
// list. Owned by the application object; the rule panels' working lists live
// here and outlast the window.
//
// The per-kind operations below are the program's names for what the four
// rule panels and their saved-rule pickers do; each hands over to the one
// panel, picker or library mechanism with its kind.
class StepConfigDialog : public QObject {
    Q_OBJECT

public:
    // `library_path` gives the libraries the saved-rule pickers read and
    // "保存勾选规则" writes.
    StepConfigDialog(const DialogContext& context, MainSteps steps, LibraryPaths library_path);
    ~StepConfigDialog() override;

    // Builds the dialog and waits until it closes.
    void open_step_config_dialog();
    // The dialog placed, with the placeholder in its parameter area, not yet shown.
    QDialog* build_step_config_dialog();
    // Opens the dialog filled with the Step at `index` of the main step list
    // and waits until it closes; "保存修改" puts the Step back in its place.
    void edit_step(int index);
    // That dialog, placed and filled, not yet shown.
    QDialog* build_step_edit_dialog(int index);
    // The Step being changed, while the dialog edits one.
    std::optional<int> editing_step() const { return editing_step_; }
    void init_step_params_frame_in_dialog();
    // Rebuilds the parameter area for the chosen type, also when it was
    // chosen before: a rule panel starts empty.
    void on_step_type_selected_in_dialog();
    void add_step_from_dialog();

    QDialog* dialog() const { return dialog_; }
    // "添加步骤", or "保存修改" while a Step is being changed.
    QPushButton* confirm_button() const { return confirm_button_; }
    QComboBox* step_type_combo() const { return step_type_combo_; }
    QWidget* params_frame() const { return params_frame_; }
    // The chosen type's display name; empty until one is chosen.
    QString step_type_var() const;
    // The font panel's font; empty when the font panel is not shown.
    QString selected_font_var() const;
    // The font panel's "西文字体"; empty for "不设置" and when the font panel
    // is not shown.
    QString selected_latin_font_var() const;
    // The font panel's "字号" as shown ("三号", "10.5"); empty for "不设置"
    // and when the font panel is not shown.
    QString selected_size_var() const;
    // The panel of a type that sets formats, while one is shown.
    SettingsPanel* settings_panel() const { return settings_panel_; }
    // "包括表格、页眉页脚、脚注尾注、批注和文本框": shown for the types that
    // may reach beyond the body, unchecked whenever a type is chosen.
    QCheckBox* scope_check() const { return scope_check_; }
    QCheckBox* track_check() const { return track_check_; }
    // The rule panel shown, if it is of this kind.
    RulePanel* rule_panel(model::RuleKind kind) const;

    const RuleWorkingList& working_list(model::RuleKind kind) const;
    const std::vector<model::Rule>& dialog_regex_rules() const;
    const std::vector<bool>& dialog_regex_selection() const;
    std::optional<int> dialog_editing_index() const;
    const std::vector<model::Rule>& dialog_replace_rules() const;
    const std::vector<bool>& dialog_replace_selection() const;
    std::optional<int> dialog_replace_editing_index() const;
    const std::vector<model::Rule>& dialog_filename_rules() const;
    const std::vector<bool>& dialog_filename_selection() const;
    std::optional<int> dialog_filename_editing_index() const;
    const std::vector<model::Rule>& dialog_string_style_rules() const;
    const std::vector<bool>& dialog_string_style_selection() const;
    std::optional<int> dialog_string_style_editing_index() const;

    // Reads the kind's library and builds its picker, not yet shown; warns
    // and returns nullptr when the library is missing, empty or unreadable.
    SavedRulePicker* build_saved_rule_picker(model::RuleKind kind);

    // Heading rules.
    void add_rule_in_dialog();
    void edit_rule_in_dialog();
    void on_rule_select_click(QTreeWidgetItem* row);
    void select_all_rules();
    void deselect_all_rules();
    void delete_rule_in_dialog();
    void update_dialog_rules_tree_with_selection();
    void save_selected_regex_config();
    void load_saved_regex_config_for_selection();
    void on_saved_rule_click(QTreeWidgetItem* row);
    void select_all_saved();
    void deselect_all_saved();
    void confirm_selection();

    // Find-and-replace rules.
    void add_replace_rule_in_dialog();
    void edit_replace_rule_in_dialog();
    void on_replace_rule_select_click(QTreeWidgetItem* row);
    void select_all_replace_rules();
    void deselect_all_replace_rules();
    void delete_replace_rule_in_dialog();
    void update_dialog_replace_rules_tree_with_selection();
    void save_selected_replace_regex_config();
    void load_saved_replace_regex_config_for_selection();
    void on_saved_replace_rule_click(QTreeWidgetItem* row);
    void select_all_saved_replace();
    void deselect_all_saved_replace();
    void add_selected_replace_rules();

    // File-name rules.
    void add_filename_rule_in_dialog();
    void edit_filename_rule_in_dialog();
    void on_filename_rule_select_click(QTreeWidgetItem* row);
    void select_all_filename_rules();
    void deselect_all_filename_rules();
    void delete_filename_rule_in_dialog();
    void update_dialog_filename_rules_tree_with_selection();
    void save_selected_filename_regex_config();
    void load_saved_filename_regex_config_for_selection();
    void on_saved_filename_rule_click(QTreeWidgetItem* row);
    void select_all_saved_filename();
    void deselect_all_saved_filename();
    void add_selected_filename_rules();

    // String-style rules.
    void add_string_style_rule_in_dialog();
    void edit_string_style_rule_in_dialog();
    void on_string_style_rule_select_click(QTreeWidgetItem* row);
    void select_all_string_style_rules();
    void deselect_all_string_style_rules();
    void delete_string_style_rule_in_dialog();
    void update_dialog_string_style_rules_tree_with_selection();
    void save_selected_string_style_regex_config();
    void load_saved_string_style_regex_config_for_selection();
    void on_saved_string_style_rule_click(QTreeWidgetItem* row);
    void select_all_saved_string_style();
    void deselect_all_saved_string_style();
    void add_selected_string_style_rules();

private:
    // The one mechanism behind each family of operations above.
    template <typename... Args>
    void on_panel(model::RuleKind kind, void (RulePanel::*operation)(Args...), Args... args);
    template <typename... Args>
    void on_picker(model::RuleKind kind, void (SavedRulePicker::*operation)(Args...), Args... args);
    void open_saved_rule_picker(model::RuleKind kind);
    void add_picked_rules(model::RuleKind kind);
    void save_checked_rules(model::RuleKind kind);

    // The type shown in the type box, or nullptr before one is chosen.
    const model::StepTypeInfo* chosen_type() const;
    // The Step the dialog's controls describe, or nothing after a warning.
    std::optional<model::Step> compose_step();
    // Shows `step` in the controls: its type, fonts, settings, scope and its
    // rules, checked.
    void show_step(const model::Step& step);
    void show_type_panel(QWidget* panel);
    QWidget* build_label_panel(const QString& text);
    QWidget* build_font_panel();
    QWidget* build_rule_panel(model::RuleKind kind);
    void connect_picker(model::RuleKind kind);
    RuleWorkingList& working(model::RuleKind kind);

    const DialogContext& context_;
    MainSteps steps_;
    LibraryPaths library_path_;
    // Each goes with the dialog.
    QPointer<QDialog> dialog_;
    QPointer<QComboBox> step_type_combo_;
    QPointer<QWidget> params_frame_;
    QPointer<QWidget> type_panel_;
    QPointer<QComboBox> font_combo_;
    QPointer<QComboBox> latin_font_combo_;
    QPointer<SizeBox> font_size_combo_;
    QPointer<SettingsPanel> settings_panel_;
    QPointer<QCheckBox> scope_check_;
    QPointer<QCheckBox> track_check_;
    QPointer<QLabel> track_note_;
    QPointer<QPushButton> confirm_button_;
    std::optional<int> editing_step_;
    QPointer<RulePanel> rule_panel_;
    QPointer<SavedRulePicker> picker_;
    std::array<RuleWorkingList, model::rule_kind_count> working_lists_;
};

}  // namespace vellumora::dialogs
