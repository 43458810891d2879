// The per-kind names of the rule panels' and saved-rule pickers' operations,
// each handing over to the one mechanism with its kind, and the wiring of the
// panels' and pickers' buttons to these names.
#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/rule_table.h"
#include "dialogs/step/kind_operations.h"
#include "dialogs/step/saved_rule_picker.h"

#include <QPushButton>
#include <QTreeWidgetItem>

#include <array>

namespace vellumora::dialogs {
namespace {

using model::RuleKind;
using D = StepConfigDialog;

// Each row lists the thirteen operations of one rule kind. The lookup uses the numeric value of
// RuleKind as the index, so the rows must stand in the order of its enumerators. Within a row the
// entries are matched to the members of KindOperations by position alone. Many share one
// signature, so swapping two of them, such as select all and deselect all, still compiles and
// wires a button to the wrong action.
constexpr auto operations = std::to_array<KindOperations>({
    {&D::add_rule_in_dialog, &D::edit_rule_in_dialog, &D::on_rule_select_click,
     &D::select_all_rules, &D::deselect_all_rules, &D::delete_rule_in_dialog,
     &D::update_dialog_rules_tree_with_selection, &D::save_selected_regex_config,
     &D::load_saved_regex_config_for_selection, &D::on_saved_rule_click, &D::select_all_saved,
     &D::deselect_all_saved, &D::confirm_selection},
    {&D::add_replace_rule_in_dialog, &D::edit_replace_rule_in_dialog,
     &D::on_replace_rule_select_click, &D::select_all_replace_rules, &D::deselect_all_replace_rules,
     &D::delete_replace_rule_in_dialog, &D::update_dialog_replace_rules_tree_with_selection,
     &D::save_selected_replace_regex_config, &D::load_saved_replace_regex_config_for_selection,
     &D::on_saved_replace_rule_click, &D::select_all_saved_replace, &D::deselect_all_saved_replace,
     &D::add_selected_replace_rules},
    {&D::add_filename_rule_in_dialog, &D::edit_filename_rule_in_dialog,
     &D::on_filename_rule_select_click, &D::select_all_filename_rules,
     &D::deselect_all_filename_rules, &D::delete_filename_rule_in_dialog,
     &D::update_dialog_filename_rules_tree_with_selection, &D::save_selected_filename_regex_config,
     &D::load_saved_filename_regex_config_for_selection, &D::on_saved_filename_rule_click,
     &D::select_all_saved_filename, &D::deselect_all_saved_filename,
     &D::add_selected_filename_rules},
    {&D::add_string_style_rule_in_dialog, &D::edit_string_style_rule_in_dialog,
     &D::on_string_style_rule_select_click, &D::select_all_string_style_rules,
     &D::deselect_all_string_style_rules, &D::delete_string_style_rule_in_dialog,
     &D::update_dialog_string_style_rules_tree_with_selection,
     &D::save_selected_string_style_regex_config,
     &D::load_saved_string_style_regex_config_for_selection, &D::on_saved_string_style_rule_click,
     &D::select_all_saved_string_style, &D::deselect_all_saved_string_style,
     &D::add_selected_string_style_rules},
});
// std::to_array takes its size from the rows written above, so a new rule kind without a row stops
// the build here. The check covers the number of rows, not their order.
static_assert(operations.size() == model::rule_kind_count);

}  // namespace

// Gives a reference into the constant table, which lives as long as the program, so callers may
// keep it.
const KindOperations& kind_operations(RuleKind kind)
{
    // The index is not range-checked; kind must be one of the real enumerators.
    return operations[static_cast<std::size_t>(kind)];
}

// Runs one RulePanel operation on the panel of the given kind, and does nothing when rule_panel()
// gives null. Args is deduced both from the member pointer and from the values passed, so the two
// must agree exactly: on_select_click needs a QTreeWidgetItem* and gets the row unconverted.
template <typename... Args>
void StepConfigDialog::on_panel(RuleKind kind, void (RulePanel::*operation)(Args...), Args... args)
{
    // The panel is looked up anew on each call, so no pointer is kept between operations.
    if (RulePanel* panel = rule_panel(kind)) {
        (panel->*operation)(args...);
    }
}

// The counterpart of on_panel for the saved-rule picker. There is a single picker_ for all kinds,
// so kind does not choose a picker; it only decides whether the call goes through.
template <typename... Args>
void StepConfigDialog::on_picker(RuleKind kind, void (SavedRulePicker::*operation)(Args...),
                                 Args... args)
{
    // Both must exist: an open picker, and a panel of the same kind. With a null picker_ or no
    // such panel the operation is dropped silently.
    if (picker_ != nullptr && rule_panel(kind) != nullptr) {
        (picker_->*operation)(args...);
    }
}

// Creates the panel of one kind, connects its controls to that kind's named methods and remembers
// it in rule_panel_. The buttons do not call the panel directly: a click goes to the dialog's
// method, which comes back through on_panel or goes on to the saved-rule functions.
QWidget* StepConfigDialog::build_rule_panel(RuleKind kind)
{
    auto* panel = new RulePanel(rule_kind_ui(kind), working(kind), context_);
    // connect() copies the member pointers, so the reference is needed only while wiring.
    const KindOperations& named = kind_operations(kind);
    // clicked carries a bool that these slots do not take; Qt drops surplus signal arguments. With
    // the dialog as receiver, the connection ends when either side is destroyed.
    connect(panel->form()->add_button(), &QPushButton::clicked, this, named.add);
    connect(panel->form()->edit_button(), &QPushButton::clicked, this, named.edit);
    // Unlike the buttons, this signal has to deliver the pressed row, which the slot passes on to
    // RulePanel::on_select_click.
    connect(panel->check_column(), &CheckColumn::pressed, this, named.select_click);
    connect(panel->select_all_button(), &QPushButton::clicked, this, named.select_all);
    connect(panel->deselect_all_button(), &QPushButton::clicked, this, named.deselect_all);
    connect(panel->load_saved_button(), &QPushButton::clicked, this, named.load_saved);
    connect(panel->save_checked_button(), &QPushButton::clicked, this, named.save_checked);
    connect(panel->delete_button(), &QPushButton::clicked, this, named.remove);
    // The member holds one panel at a time; a later build overwrites the pointer.
    rule_panel_ = panel;
    return panel;
}

// Wires the picker that picker_ points to, which must already exist, as it is used here without a
// check. Call it once for each picker: a second call would add a second set of connections, and
// one click on confirm would then run the operation twice.
void StepConfigDialog::connect_picker(RuleKind kind)
{
    // Taking the names from the same table as the panel keeps the picker's buttons on the kind it
    // was opened for.
    const KindOperations& named = kind_operations(kind);
    connect(picker_->check_column(), &CheckColumn::pressed, this, named.saved_click);
    connect(picker_->select_all_button(), &QPushButton::clicked, this, named.select_all_saved);
    connect(picker_->deselect_all_button(), &QPushButton::clicked, this, named.deselect_all_saved);
    // Confirming ends in add_picked_rules() with the picker's kind, whichever of the four named
    // methods is connected.
    connect(picker_->confirm_button(), &QPushButton::clicked, this, named.confirm);
}

// Heading rules.
void StepConfigDialog::add_rule_in_dialog() { on_panel(RuleKind::heading, &RulePanel::add_rule); }
void StepConfigDialog::edit_rule_in_dialog() { on_panel(RuleKind::heading, &RulePanel::edit_rule); }
void StepConfigDialog::on_rule_select_click(QTreeWidgetItem* row)
{
    // The row's type fixes Args to QTreeWidgetItem*, matching the handler's parameter.
    on_panel(RuleKind::heading, &RulePanel::on_select_click, row);
}
void StepConfigDialog::select_all_rules() { on_panel(RuleKind::heading, &RulePanel::select_all); }
void StepConfigDialog::deselect_all_rules()
{
    on_panel(RuleKind::heading, &RulePanel::deselect_all);
}
void StepConfigDialog::delete_rule_in_dialog()
{
    on_panel(RuleKind::heading, &RulePanel::delete_rules);
}
void StepConfigDialog::update_dialog_rules_tree_with_selection()
{
    // No button is wired to this one above; it is reached by name or through the table.
    on_panel(RuleKind::heading, &RulePanel::redraw);
}
// Saving does not pass through on_panel, so a missing panel is not filtered out at this point.
void StepConfigDialog::save_selected_regex_config() { save_checked_rules(RuleKind::heading); }
void StepConfigDialog::load_saved_regex_config_for_selection()
{
    // Goes straight to the picker function, without the checks of on_panel and on_picker.
    open_saved_rule_picker(RuleKind::heading);
}
void StepConfigDialog::on_saved_rule_click(QTreeWidgetItem* row)
{
    // The row belongs to the picker's list, not to the panel's table.
    on_picker(RuleKind::heading, &SavedRulePicker::on_click, row);
}
void StepConfigDialog::select_all_saved()
{
    on_picker(RuleKind::heading, &SavedRulePicker::select_all);
}
void StepConfigDialog::deselect_all_saved()
{
    on_picker(RuleKind::heading, &SavedRulePicker::deselect_all);
}
// Named differently from its counterparts, but it fills the same last place in the table's row as
// add_selected_replace_rules and the others.
void StepConfigDialog::confirm_selection() { add_picked_rules(RuleKind::heading); }

// Find-and-replace rules.
void StepConfigDialog::add_replace_rule_in_dialog()
{
    // An example of the whole path: a click on the add button of a replace panel calls this
    // method, taken from the second row of the table, and on_panel then runs add_rule on that
    // panel.
    on_panel(RuleKind::replace, &RulePanel::add_rule);
}
void StepConfigDialog::edit_replace_rule_in_dialog()
{
    on_panel(RuleKind::replace, &RulePanel::edit_rule);
}
void StepConfigDialog::on_replace_rule_select_click(QTreeWidgetItem* row)
{
    // The kind given here must match the table row that lists this method; otherwise on_panel
    // would look for another kind's panel.
    on_panel(RuleKind::replace, &RulePanel::on_select_click, row);
}
void StepConfigDialog::select_all_replace_rules()
{
    on_panel(RuleKind::replace, &RulePanel::select_all);
}
void StepConfigDialog::deselect_all_replace_rules()
{
    on_panel(RuleKind::replace, &RulePanel::deselect_all);
}
void StepConfigDialog::delete_replace_rule_in_dialog()
{
    // Deletion acts on the panel; the picker's operations have no counterpart to it.
    on_panel(RuleKind::replace, &RulePanel::delete_rules);
}
void StepConfigDialog::update_dialog_replace_rules_tree_with_selection()
{
    on_panel(RuleKind::replace, &RulePanel::redraw);
}
void StepConfigDialog::save_selected_replace_regex_config()
{
    save_checked_rules(RuleKind::replace);
}
void StepConfigDialog::load_saved_replace_regex_config_for_selection()
{
    open_saved_rule_picker(RuleKind::replace);
}
void StepConfigDialog::on_saved_replace_rule_click(QTreeWidgetItem* row)
{
    on_picker(RuleKind::replace, &SavedRulePicker::on_click, row);
}
void StepConfigDialog::select_all_saved_replace()
{
    // Affects the picker's list only, whereas select_all_replace_rules works on the panel.
    on_picker(RuleKind::replace, &SavedRulePicker::select_all);
}
void StepConfigDialog::deselect_all_saved_replace()
{
    on_picker(RuleKind::replace, &SavedRulePicker::deselect_all);
}
// Not routed through on_picker, so its two checks do not apply here.
void StepConfigDialog::add_selected_replace_rules() { add_picked_rules(RuleKind::replace); }

// File-name rules.
void StepConfigDialog::add_filename_rule_in_dialog()
{
    on_panel(RuleKind::filename, &RulePanel::add_rule);
}
void StepConfigDialog::edit_filename_rule_in_dialog()
{
    on_panel(RuleKind::filename, &RulePanel::edit_rule);
}
void StepConfigDialog::on_filename_rule_select_click(QTreeWidgetItem* row)
{
    on_panel(RuleKind::filename, &RulePanel::on_select_click, row);
}
void StepConfigDialog::select_all_filename_rules()
{
    on_panel(RuleKind::filename, &RulePanel::select_all);
}
void StepConfigDialog::deselect_all_filename_rules()
{
    // Without a file-name panel this has no effect.
    on_panel(RuleKind::filename, &RulePanel::deselect_all);
}
void StepConfigDialog::delete_filename_rule_in_dialog()
{
    on_panel(RuleKind::filename, &RulePanel::delete_rules);
}
void StepConfigDialog::update_dialog_filename_rules_tree_with_selection()
{
    on_panel(RuleKind::filename, &RulePanel::redraw);
}
void StepConfigDialog::save_selected_filename_regex_config()
{
    save_checked_rules(RuleKind::filename);
}
void StepConfigDialog::load_saved_filename_regex_config_for_selection()
{
    open_saved_rule_picker(RuleKind::filename);
}
void StepConfigDialog::on_saved_filename_rule_click(QTreeWidgetItem* row)
{
    // The file-name panel has to be present too, even though the click happened in the picker.
    on_picker(RuleKind::filename, &SavedRulePicker::on_click, row);
}
void StepConfigDialog::select_all_saved_filename()
{
    on_picker(RuleKind::filename, &SavedRulePicker::select_all);
}
void StepConfigDialog::deselect_all_saved_filename()
{
    on_picker(RuleKind::filename, &SavedRulePicker::deselect_all);
}
void StepConfigDialog::add_selected_filename_rules() { add_picked_rules(RuleKind::filename); }

// String-style rules.
void StepConfigDialog::add_string_style_rule_in_dialog()
{
    // A further kind needs a block of methods like this one, a row in the table and its own
    // enumerator.
    on_panel(RuleKind::string_style, &RulePanel::add_rule);
}
void StepConfigDialog::edit_string_style_rule_in_dialog()
{
    on_panel(RuleKind::string_style, &RulePanel::edit_rule);
}
void StepConfigDialog::on_string_style_rule_select_click(QTreeWidgetItem* row)
{
    on_panel(RuleKind::string_style, &RulePanel::on_select_click, row);
}
void StepConfigDialog::select_all_string_style_rules()
{
    on_panel(RuleKind::string_style, &RulePanel::select_all);
}
void StepConfigDialog::deselect_all_string_style_rules()
{
    on_panel(RuleKind::string_style, &RulePanel::deselect_all);
}
void StepConfigDialog::delete_string_style_rule_in_dialog()
{
    on_panel(RuleKind::string_style, &RulePanel::delete_rules);
}
void StepConfigDialog::update_dialog_string_style_rules_tree_with_selection()
{
    // Redraws through the same null check as the edits, so it may be called when no string-style
    // panel exists.
    on_panel(RuleKind::string_style, &RulePanel::redraw);
}
void StepConfigDialog::save_selected_string_style_regex_config()
{
    save_checked_rules(RuleKind::string_style);
}
void StepConfigDialog::load_saved_string_style_regex_config_for_selection()
{
    open_saved_rule_picker(RuleKind::string_style);
}
void StepConfigDialog::on_saved_string_style_rule_click(QTreeWidgetItem* row)
{
    on_picker(RuleKind::string_style, &SavedRulePicker::on_click, row);
}
void StepConfigDialog::select_all_saved_string_style()
{
    on_picker(RuleKind::string_style, &SavedRulePicker::select_all);
}
void StepConfigDialog::deselect_all_saved_string_style()
{
    on_picker(RuleKind::string_style, &SavedRulePicker::deselect_all);
}
void StepConfigDialog::add_selected_string_style_rules()
{
    // Completes the string-style row: the confirm button of a picker wired for this kind arrives
    // here.
    add_picked_rules(RuleKind::string_style);
}

}  // namespace vellumora::dialogs
