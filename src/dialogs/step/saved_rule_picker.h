#pragma once

#include "dialogs/rules/rule_kind_ui.h"
#include "model/step.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vellumora::dialogs {

class CheckColumn;

// The window that lists a rule library's rules with a check column of its
// own; the checked ones are handed to the rule panel on "添加选中规则".
class SavedRulePicker : public QDialog {
    Q_OBJECT

public:
    // `records`: the library's entries of an accepted shape, in file order,
    // each padded to the kind's fields and otherwise as stored.
    SavedRulePicker(const RuleKindUi& kind, std::vector<model::Rule> records,
                    QWidget* parent = nullptr);

    // A press on the check cell of `row`.
    void on_click(QTreeWidgetItem* row);
    void select_all();
    void deselect_all();
    // The checked records, in file order.
    std::vector<model::Rule> picked_rules() const;

    QTreeWidget* table() const { return table_; }
    CheckColumn* check_column() const { return check_column_; }
    QPushButton* select_all_button() const { return select_all_button_; }
    QPushButton* deselect_all_button() const { return deselect_all_button_; }
    QPushButton* confirm_button() const { return confirm_button_; }

private:
    void show_flags();

    std::vector<model::Rule> records_;
    std::vector<bool> flags_;
    QTreeWidget* table_ = nullptr;
    CheckColumn* check_column_ = nullptr;
    QPushButton* select_all_button_ = nullptr;
    QPushButton* deselect_all_button_ = nullptr;
    QPushButton* confirm_button_ = nullptr;
};

}  // namespace vellumora::dialogs
