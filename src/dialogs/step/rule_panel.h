#pragma once

#include "dialogs/dialog_context.h"
#include "dialogs/rules/rule_kind_ui.h"
#include "model/step.h"

#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vellumora::dialogs {

class CheckColumn;
class RuleForm;
class RuleTester;

// The rules being composed in a rule panel: the working list, one check flag
// per rule at the same index, and the rule the next "添加规则" replaces.
struct RuleWorkingList {
    std::vector<model::Rule> rules;
    std::vector<bool> selection;
    std::optional<int> editing_index;
};

// The rule panel of the step dialog, one class for the four rule kinds: the
// "添加/编辑规则" box, the table with its check column and the selection
// buttons. The kind's description supplies every field, column and text.
class RulePanel : public QWidget {
    Q_OBJECT

public:
    // Starts `state` afresh: an empty list, no flags, no editing position.
    RulePanel(const RuleKindUi& kind, RuleWorkingList& state, const DialogContext& context,
              QWidget* parent = nullptr);

    const RuleKindUi& kind() const { return kind_; }
    const RuleWorkingList& state() const { return state_; }

    // "添加规则": appends the rule in the editors, or completes a change.
    void add_rule();
    // "修改规则": loads the highlighted row into the editors.
    void edit_rule();
    // A press on the check cell of `row`.
    void on_select_click(QTreeWidgetItem* row);
    void select_all();
    void deselect_all();
    // "删除选中规则": the checked rules, or else the highlighted row.
    void delete_rules();
    void redraw();

    // The checked rules, in working-list order.
    std::vector<model::Rule> checked_rules() const;
    // Rules picked from the library: a rule whose key is already listed
    // either updates that rule or is skipped, after the kind; the others are
    // appended unchecked. Returns how many were appended. Does not redraw.
    int add_picked_rules(const std::vector<model::Rule>& picked);

    RuleForm* form() const { return form_; }
    RuleTester* tester() const { return tester_; }
    QTreeWidget* table() const { return table_; }
    CheckColumn* check_column() const { return check_column_; }
    QPushButton* select_all_button() const { return select_all_button_; }
    QPushButton* deselect_all_button() const { return deselect_all_button_; }
    QPushButton* load_saved_button() const { return load_saved_button_; }
    QPushButton* save_checked_button() const { return save_checked_button_; }
    QPushButton* delete_button() const { return delete_button_; }

private:
    void warn(const char* text);

    const RuleKindUi& kind_;
    RuleWorkingList& state_;
    const DialogContext& context_;
    RuleForm* form_ = nullptr;
    RuleTester* tester_ = nullptr;
    QTreeWidget* table_ = nullptr;
    CheckColumn* check_column_ = nullptr;
    QPushButton* select_all_button_ = nullptr;
    QPushButton* deselect_all_button_ = nullptr;
    QPushButton* load_saved_button_ = nullptr;
    QPushButton* save_checked_button_ = nullptr;
    QPushButton* delete_button_ = nullptr;
};

}  // namespace vellumora::dialogs
