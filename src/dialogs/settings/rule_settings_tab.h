#pragma once

#include "dialogs/dialog_context.h"
#include "dialogs/rules/rule_kind_ui.h"
#include "model/step.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vellumora::dialogs {

class RuleForm;
class RuleTester;

// One rule-library tab of the settings dialog: an in-memory copy of the
// library shown in a table, edited through the rule form, written back as a
// whole by "保存所有规则" and silently after every move. The kind's
// description decides every caption, field and message.
class RuleSettingsTab : public QObject {
    Q_OBJECT

public:
    // Builds the tab's widgets into `page`, which also owns the tab. The
    // rule list starts empty; load_rules() fills it.
    RuleSettingsTab(const RuleKindUi& kind, const DialogContext& context,
                    std::filesystem::path library, QWidget* page);

    // Fills list and table from the library, reporting a missing or damaged
    // file as the kind says; rules accepted before a failure stay.
    void load_rules();
    // Appends the rule the form holds, or replaces the rule at the editing
    // position.
    void add_rule();
    // Loads the first selected row into the form and makes it the editing
    // position.
    void edit_rule();
    // Removes the first selected rule; the file is written only by the next
    // save or move.
    void delete_rule();
    void move_rule_up();
    void move_rule_down();
    // Writes the whole list over the library. A silent save shows no box.
    void save_all_rules(bool silent = false);
    // "导入内置规则", on the tabs of the kinds the program ships rules of
    // (heading levels, full-width punctuation): adds to the library those of
    // them it lacks and shows them at the end of the table; the rest of the
    // table stays as it is, saved or not.
    void import_starter_rules();

    const RuleKindUi& kind() const { return kind_; }
    const std::vector<model::Rule>& rules() const { return rules_; }
    // The row whose rule "添加规则" replaces; unset while it appends.
    std::optional<int> editing_index() const { return editing_index_; }
    QTreeWidget* table() const { return table_; }
    RuleForm* form() const { return form_; }
    RuleTester* tester() const { return tester_; }

private:
    void move_rule(int offset);
    QPushButton* add_action_button(const QString& caption, std::function<void()> action);
    std::optional<int> selected_index(const char* nothing_selected) const;
    void renumber_rows();

    const RuleKindUi& kind_;
    const DialogContext& context_;
    std::filesystem::path library_;
    std::vector<model::Rule> rules_;  // record i is shown in table row i
    std::optional<int> editing_index_;
    RuleForm* form_ = nullptr;
    RuleTester* tester_ = nullptr;
    QTreeWidget* table_ = nullptr;
};

}  // namespace vellumora::dialogs
