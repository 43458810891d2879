/*
 * Keeps a step's rules as a list that is typed into a form or merged from picked ones, shown in a
 * table and checked for saving or deletion. The list lives in a RuleWorkingList that the caller
 * owns, and the table holds a second copy of it as texts, so a change has to reach both, by
 * patching a row or by redraw. A rule, its flag and its row share one index, which the row also
 * carries. editing_index ties edit_rule to the next successful add_rule, which then replaces a
 * rule instead of appending one.
 */
#include "dialogs/step/rule_panel.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/rule_table.h"
#include "dialogs/rules/rule_tester.h"
#include "dialogs/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumora::dialogs {
namespace {

// Whether a picked rule has the same key as a working rule.
bool same_key(PickMatch match, const model::Rule& working, const model::Rule& picked)
{
    // A rule too short to have the field matches nothing, not even another rule that is just as
    // short.
    const auto same_field = [&](std::size_t field) {
        return working.size() > field && picked.size() > field && working[field] == picked[field];
    };
    if (!same_field(model::pattern_field)) {
        return false;
    }
    // Two rules with equal patterns but different key fields are one rule under pattern_skip and
    // two under the other matches.
    return match == PickMatch::pattern_skip || same_field(model::KeyedField::key);
}

}  // namespace

RulePanel::RulePanel(const RuleKindUi& kind, RuleWorkingList& state, const DialogContext& context,
                     QWidget* parent)
    : QWidget(parent), kind_(kind), state_(state), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);

    auto* section = new QLabel(to_qstring(kind.panel.section_label));
    apply_named_style(section, NamedStyle::section_label);
    layout->addWidget(section);

    form_ = new RuleForm(kind, context.fonts);
    layout->addWidget(form_);
    layout->addSpacing(5);
    // The tester is given the form itself, so the form has to exist first.
    tester_ = new RuleTester(*form_, context);
    layout->addWidget(tester_);
    layout->addSpacing(5 + 5);

    table_ = make_rule_table(kind, RuleTableUse::panel, 8);
    fit_columns_to_width(table_, kind, RuleTableUse::panel);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setAccessibleName(QStringLiteral("规则列表"));
    check_column_ = new CheckColumn(table_);
    layout->addWidget(table_, 1);
    layout->addSpacing(5 + 5);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    select_all_button_ = make_button(QStringLiteral("全选"));
    deselect_all_button_ = make_button(QStringLiteral("取消全选"));
    load_saved_button_ = make_button(QStringLiteral("选择保存规则"));
    save_checked_button_ = make_button(QStringLiteral("保存勾选规则"));
    delete_button_ = make_button(QStringLiteral("删除选中规则"));
    buttons->addWidget(select_all_button_);
    buttons->addWidget(deselect_all_button_);
    buttons->addStretch(1);
    buttons->addWidget(load_saved_button_);
    buttons->addWidget(save_checked_button_);
    buttons->addWidget(delete_button_);
    layout->addLayout(buttons);
    layout->addSpacing(5);

    state_ = {};
    redraw();
}

void RulePanel::warn(const char* text)
{
    context_.dialogs.warning(QStringLiteral("警告"), QString::fromUtf8(text));
}

void RulePanel::add_rule()
{
    // A failed reading returns with the editors and editing_index untouched, so the user can
    // correct the text and press again while the same rule is still being changed.
    const RuleForm::Reading reading = form_->read_rule();
    switch (reading.outcome) {
        case RuleForm::Outcome::empty_pattern:
            context_.dialogs.warning(QStringLiteral("警告"), to_qstring(kind_.panel.empty_pattern));
            return;
        case RuleForm::Outcome::invalid_pattern:
            context_.dialogs.error(QStringLiteral("错误"),
                                   to_qstring(kind_.panel.invalid_pattern) + reading.error);
            return;
        case RuleForm::Outcome::bad_level:
            warn("标题级别必须是整数");
            return;
        case RuleForm::Outcome::ok:
            break;
    }
    // Until the next redraw a row shows the texts as typed (a level "03"),
    // a redraw the stored values.
    const QStringList cells = form_->shown_cells();
    const auto count = static_cast<int>(state_.rules.size());
    // An index that no longer fits the list falls through to appending. A replaced rule keeps its
    // check flag, since only the rule and the row's texts are written.
    if (state_.editing_index && *state_.editing_index < count) {
        const int index = *state_.editing_index;
        state_.rules[index] = reading.rule;
        QTreeWidgetItem* row = table_->topLevelItem(index);
        // Column 0 holds no rule field, so cell 0 goes to column 1; edit_rule skips the same
        // column when it reads a row back.
        for (int column = 0; column < cells.size(); ++column) {
            row->setText(column + 1, cells[column]);
        }
    } else {
        state_.rules.push_back(reading.rule);
        state_.selection.push_back(false);
        append_rule_row(table_, cells, count, true);
    }
    state_.editing_index.reset();
    form_->clear_entries();
}

void RulePanel::edit_rule()
{
    const QTreeWidgetItem* row = first_selected_row(table_);
    if (row == nullptr) {
        warn("请先选择要编辑的规则");
        return;
    }
    // Stays set until a rule is added or deleted; select_all, deselect_all and redraw leave it
    // alone. The cells below come from the row, not from the stored rule, so a level still shown
    // as "03" reaches the form as "03".
    state_.editing_index = row_index(row);
    QStringList cells;
    for (int column = 1; column < row->columnCount(); ++column) {
        cells << row->text(column);
    }
    form_->load_cells(cells, kind_.panel.change_loads_all_fields);
}

void RulePanel::on_select_click(QTreeWidgetItem* row)
{
    const int index = row_index(row);
    if (index < 0 || index >= static_cast<int>(state_.selection.size())) {
        return;
    }
    state_.selection[index] = !state_.selection[index];
    // Only this row is updated. A redraw would rebuild the table and drop the highlight that
    // edit_rule and delete_rules look for.
    set_row_checked(row, state_.selection[index]);
}

void RulePanel::select_all()
{
    // Refills the flags at their present count, which keeps one flag for each rule.
    state_.selection.assign(state_.selection.size(), true);
    redraw();
}

void RulePanel::deselect_all()
{
    state_.selection.assign(state_.selection.size(), false);
    redraw();
}

void RulePanel::delete_rules()
{
    int removed = 0;
    // Runs from the end so that an erase moves only entries already visited. With 1 and 2 checked,
    // 2 goes first and 1 is still at 1; running forward, rule 2 would slide to 1 and be passed
    // over.
    for (auto index = static_cast<int>(state_.rules.size()) - 1; index >= 0; --index) {
        if (state_.selection[index]) {
            state_.rules.erase(state_.rules.begin() + index);
            state_.selection.erase(state_.selection.begin() + index);
            ++removed;
        }
    }
    if (removed > 0) {
        redraw();
        // The indexes have shifted, so a pending change could land on another rule; the next
        // add_rule appends instead.
        state_.editing_index.reset();
        context_.log(to_qstring(kind_.panel.deleted_checked).arg(removed));
        return;
    }
    QTreeWidgetItem* row = first_selected_row(table_);
    if (row == nullptr) {
        warn("请先选择要删除的规则");
        return;
    }
    const int index = row_index(row);
    state_.rules.erase(state_.rules.begin() + index);
    state_.selection.erase(state_.selection.begin() + index);
    // Deleting the item also takes it out of the table, which is why its index was read
    // beforehand.
    delete row;
    state_.editing_index.reset();
    form_->clear_entries();
    // The rows after the deleted one still carry their old index. With row 1 of three gone, the
    // last row says 2 while its rule is at 1, and a press on its check cell would be ignored as
    // out of range.
    for (int position = 0; position < table_->topLevelItemCount(); ++position) {
        set_row_index(table_->topLevelItem(position), position);
    }
}

void RulePanel::redraw()
{
    // Destroys the row items, so no pointer to a row may be kept across a redraw.
    table_->clear();
    for (std::size_t index = 0; index < state_.rules.size(); ++index) {
        append_rule_row(table_, cell_texts(kind_, state_.rules[index]), static_cast<int>(index),
                        true, state_.selection[index]);
    }
}

std::vector<model::Rule> RulePanel::checked_rules() const
{
    std::vector<model::Rule> checked;
    for (std::size_t index = 0; index < state_.rules.size(); ++index) {
        if (state_.selection[index]) {
            checked.push_back(state_.rules[index]);
        }
    }
    return checked;
}

int RulePanel::add_picked_rules(const std::vector<model::Rule>& picked)
{
    const PickMatch match = kind_.picker.match;
    int added = 0;
    for (const model::Rule& rule : picked) {
        // The search also sees rules appended earlier in this loop, so two picked rules with one
        // key add a single entry and count as 1.
        const auto listed = std::ranges::find_if(state_.rules, [&](const model::Rule& working) {
            return same_key(match, working, rule);
        });
        if (listed == state_.rules.end()) {
            state_.rules.push_back(rule);
            state_.selection.push_back(false);
            // Replaces the whole listed rule, with the last picked one of that key winning. Its
            // position and check flag stay, and it does not count as added, so a return of 0 can
            // still mean that the list changed.
            ++added;
        } else if (match == PickMatch::pattern_and_second_field_take_remark) {
            *listed = rule;
        }
    }
    return added;
}

}  // namespace vellumora::dialogs
