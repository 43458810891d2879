/*
 * Shows a fixed set of rules in a modal dialog and reports which of them were checked. One flag
 * per record, at the same index, is the state that counts: presses and buttons change the flags
 * first and the check marks after them, and the result is read from the flags alone. Only the
 * cancel button is connected here, so the code that opens the dialog has to connect the rest.
 */
#include "dialogs/step/saved_rule_picker.h"

#include "dialogs/rules/rule_table.h"
#include "dialogs/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vellumora::dialogs {

// flags_ takes its size from records_, because the parameter has been moved from by then. This
// relies on records_ being declared before flags_ in the class.
SavedRulePicker::SavedRulePicker(const RuleKindUi& kind, std::vector<model::Rule> records,
                                 QWidget* parent)
    : QDialog(parent), records_(std::move(records)), flags_(records_.size(), false)
{
    setObjectName(QStringLiteral("saved_rule_picker"));
    setWindowTitle(to_qstring(kind.picker.title));
    apply_named_style(this, NamedStyle::plain_dialog);
    setModal(true);
    resize(kind.picker.width, 500);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    outer->addWidget(new QLabel(QStringLiteral("选择要添加的规则:")));
    outer->addSpacing(5);
    table_ = make_rule_table(kind, RuleTableUse::picker, 12);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setAccessibleName(QStringLiteral("保存的规则"));
    check_column_ = new CheckColumn(table_);
    outer->addWidget(table_, 1);
    outer->addSpacing(5 + 5);

    auto* selection = new QHBoxLayout;
    selection->setSpacing(10);
    select_all_button_ = make_button(QStringLiteral("全选"));
    deselect_all_button_ = make_button(QStringLiteral("取消全选"));
    selection->addWidget(select_all_button_);
    selection->addWidget(deselect_all_button_);
    selection->addStretch(1);
    outer->addLayout(selection);
    outer->addSpacing(5 + 10);

    auto* bottom = new QHBoxLayout;
    confirm_button_ = make_button(QStringLiteral("添加选中规则"));
    QPushButton* cancel_button = make_button(QStringLiteral("取消"));
    bottom->addWidget(confirm_button_);
    bottom->addStretch(1);
    bottom->addWidget(cancel_button);
    outer->addLayout(bottom);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

    // Each row is given the position of its record, by which on_click and show_flags find its
    // flag.
    for (std::size_t index = 0; index < records_.size(); ++index) {
        append_rule_row(table_, cell_texts(kind, records_[index]), static_cast<int>(index), true);
    }
}

void SavedRulePicker::on_click(QTreeWidgetItem* row)
{
    const int index = row_index(row);
    // A row whose index has no flag is ignored.
    if (index < 0 || index >= static_cast<int>(flags_.size())) {
        return;
    }
    flags_[index] = !flags_[index];
    set_row_checked(row, flags_[index]);
}

void SavedRulePicker::select_all()
{
    flags_.assign(flags_.size(), true);
    show_flags();
}

void SavedRulePicker::deselect_all()
{
    flags_.assign(flags_.size(), false);
    show_flags();
}

void SavedRulePicker::show_flags()
{
    // Updates the marks in place; the records do not change after construction, so no row has to
    // be rebuilt.
    for (int position = 0; position < table_->topLevelItemCount(); ++position) {
        QTreeWidgetItem* row = table_->topLevelItem(position);
        set_row_checked(row, flags_[row_index(row)]);
    }
}

std::vector<model::Rule> SavedRulePicker::picked_rules() const
{
    // The rules are copied, so the result stays valid after the picker is deleted.
    std::vector<model::Rule> picked;
    for (std::size_t index = 0; index < records_.size(); ++index) {
        if (flags_[index]) {
            picked.push_back(records_[index]);
        }
    }
    return picked;
}

}  // namespace vellumora::dialogs
