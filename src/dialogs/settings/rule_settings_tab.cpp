/*
 * Runs a settings page on which the rules of one kind are listed, edited, ordered and saved.
 * `rules_` and the rows of `table_` describe the same rules in the same order, so a row's position
 * serves as the index into `rules_`, and changes to one must be made to the other.
 * `editing_index_` marks the rule loaded into the form and decides whether the next add replaces
 * or appends. Adding, changing and deleting stay in memory until a save, while moving a rule saves
 * at once and an import goes through the library file first.
 */
#include "dialogs/settings/rule_settings_tab.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/rule_table.h"
#include "dialogs/rules/rule_tester.h"
#include "dialogs/styles.h"
#include "model/presets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

#include <exception>
#include <functional>
#include <system_error>
#include <utility>

namespace vellumora::dialogs {
namespace {

const QString warning_title = QStringLiteral("警告");
const QString error_title = QStringLiteral("错误");
const QString success_title = QStringLiteral("成功");

// Gives the texts in column order, the form in which `edit_rule` hands them to `load_cells`.
QStringList row_cells(const QTreeWidgetItem* row)
{
    QStringList cells;
    for (int column = 0; column < row->columnCount(); ++column) {
        cells << row->text(column);
    }
    return cells;
}

}  // namespace

// The tab is a child object of `page` and is destroyed with it. Building it leaves the table
// empty; the rules come with `load_rules`.
RuleSettingsTab::RuleSettingsTab(const RuleKindUi& kind, const DialogContext& context,
                                 std::filesystem::path library, QWidget* page)
    : QObject(page), kind_(kind), context_(context), library_(std::move(library))
{
    auto* page_layout = new QGridLayout(page);
    page_layout->setContentsMargins(10, 10, 10, 10);

    auto* frame = new QGroupBox(to_qstring(kind.settings.frame_caption));
    page_layout->addWidget(frame, 0, 0);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 1);
    // Only the table's row stretches, so the table takes the spare height and gives it up when the
    // tester above it is shown.
    grid->setRowStretch(2, 1);

    form_ = new RuleForm(kind, context.fonts, 10);
    grid->addWidget(form_, 0, 0);
    connect(form_->add_button(), &QPushButton::clicked, this, &RuleSettingsTab::add_rule);
    connect(form_->edit_button(), &QPushButton::clicked, this, &RuleSettingsTab::edit_rule);

    // The tester is handed the form by reference, so the form has to exist first.
    tester_ = new RuleTester(*form_, context);
    grid->addWidget(tester_, 1, 0);

    table_ = make_rule_table(kind, RuleTableUse::settings, 10);
    table_->setObjectName(QStringLiteral("rules_tree"));
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->addWidget(table_, 2, 0);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(5);
    grid->addLayout(actions, 3, 0);
    actions->addWidget(
        add_action_button(QStringLiteral("删除选中规则"), [this] { delete_rule(); }));
    // `clicked` carries a bool, which a direct connection to `save_all_rules` would pass on as
    // `silent`; the lambda drops it.
    actions->addWidget(
        add_action_button(QStringLiteral("保存所有规则"), [this] { save_all_rules(); }));
    // Kinds without built-in rules get no import button.
    if (!model::starter_rules(kind.library().kind).empty()) {
        actions->addWidget(add_action_button(QStringLiteral("导入内置规则"),
                                             [this] { import_starter_rules(); }));
    }
    actions->addStretch(1);
    actions->addWidget(add_action_button(QStringLiteral("下移"), [this] { move_rule_down(); }));
    actions->addWidget(add_action_button(QStringLiteral("上移"), [this] { move_rule_up(); }));
}

// The button has no parent until a layout takes it. With `this` as the connection's context, the
// action is no longer called once the tab is gone.
QPushButton* RuleSettingsTab::add_action_button(const QString& caption,
                                                std::function<void()> action)
{
    QPushButton* button = make_action_button(caption);
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

void RuleSettingsTab::load_rules()
{
    rules_.clear();
    table_->clear();
    // An index into the old list would point at an unrelated rule after the reload.
    editing_index_.reset();
    const SettingsTexts& texts = kind_.settings;
    std::error_code error;
    // Only a certain "not there" counts as a missing file. When the check itself fails, `error` is
    // set and the read below goes ahead.
    if (!std::filesystem::exists(library_, error) && !error) {
        if (!texts.missing_file.empty()) {
            context_.log(to_qstring(texts.missing_file));
        }
        return;
    }
    model::LibraryRead read = model::read_rule_library(kind_.library(), library_, true);
    // Runs before the error check, so rules that were read stay listed even when the read also
    // reports an error. The row shows the stored entry, while `rules_` keeps the rule made from
    // it.
    for (std::size_t i = 0; i < read.rules.size(); ++i) {
        append_rule_row(table_, cell_texts(kind_, read.stored[i]), static_cast<int>(i), false);
        rules_.push_back(std::move(read.rules[i]));
    }
    if (read.error) {
        const QString message = to_qstring(texts.load_failed) + QString::fromStdString(*read.error);
        // The log entry depends on the kind, but the dialog appears either way.
        if (texts.load_failure_logged) {
            context_.log(message);
        }
        context_.dialogs.error(error_title, message);
        return;
    }
    if (!texts.loaded.empty()) {
        context_.log(to_qstring(texts.loaded).arg(rules_.size()));
    }
}

void RuleSettingsTab::add_rule()
{
    // Any outcome but `ok` returns before the list or the form is touched, so the user can correct
    // the entry.
    const RuleForm::Reading reading = form_->read_rule();
    switch (reading.outcome) {
        case RuleForm::Outcome::empty_pattern:
            context_.dialogs.warning(warning_title, to_qstring(kind_.settings.empty_pattern));
            return;
        case RuleForm::Outcome::invalid_pattern:
            context_.dialogs.error(error_title,
                                   to_qstring(kind_.settings.invalid_pattern) + reading.error);
            return;
        case RuleForm::Outcome::bad_level:
            // A level that is not a whole number leaves everything as it was.
            return;
        case RuleForm::Outcome::ok:
            break;
    }
    const QStringList cells = form_->shown_cells();
    const int size = static_cast<int>(rules_.size());
    // With three rules and `editing_index_` at 1, the second rule and its row are overwritten.
    // Without an index, or with one outside the list, the rule is appended at 3.
    if (editing_index_ && *editing_index_ >= 0 && *editing_index_ < size) {
        const int index = *editing_index_;
        rules_[static_cast<std::size_t>(index)] = reading.rule;
        QTreeWidgetItem* row = table_->topLevelItem(index);
        for (int column = 0; column < cells.size(); ++column) {
            row->setText(column, cells[column]);
        }
        context_.dialogs.information(success_title, to_qstring(kind_.settings.changed));
    } else {
        rules_.push_back(reading.rule);
        append_rule_row(table_, cells, size, false);
    }
    // The cells were read above, before this empties the form. Resetting the index ends the
    // editing, so the next rule is appended again.
    form_->clear_entries();
    editing_index_.reset();
}

// Warns with the caller's text when no row is selected, so callers just return on an empty result.
// Otherwise the row's position doubles as the index into `rules_`.
std::optional<int> RuleSettingsTab::selected_index(const char* nothing_selected) const
{
    QTreeWidgetItem* row = first_selected_row(table_);
    if (row == nullptr) {
        context_.dialogs.warning(warning_title, QString::fromUtf8(nothing_selected));
        return std::nullopt;
    }
    return table_->indexOfTopLevelItem(row);
}

void RuleSettingsTab::edit_rule()
{
    const std::optional<int> index = selected_index("请先选择要编辑的规则");
    if (!index) {
        return;
    }
    // The form is filled from the row's texts, not from `rules_`. The rule stays in the list
    // unchanged until `add_rule` replaces it.
    form_->load_cells(row_cells(table_->topLevelItem(*index)), true);
    editing_index_ = index;
}

void RuleSettingsTab::delete_rule()
{
    const std::optional<int> index = selected_index("请先选择要删除的规则");
    if (!index) {
        return;
    }
    rules_.erase(rules_.begin() + *index);
    // `takeTopLevelItem` hands the row over to the caller, who has to delete it.
    delete table_->takeTopLevelItem(*index);
    // The rows behind the deleted one have moved up and need new numbers.
    renumber_rows();
    form_->clear_entries();
    // Deleting shifts later indexes, so editing ends even if another rule was loaded in the form.
    editing_index_.reset();
}

void RuleSettingsTab::move_rule_up() { move_rule(-1); }

void RuleSettingsTab::move_rule_down() { move_rule(1); }

void RuleSettingsTab::move_rule(int offset)
{
    const std::optional<int> index = selected_index("请先选择要移动的规则");
    if (!index) {
        return;
    }
    const int from = *index;
    const int to = from + offset;
    // The first rule cannot go up nor the last one down: from 0 with offset -1, `to` is -1, and
    // nothing is changed or saved.
    if (to < 0 || to >= static_cast<int>(rules_.size())) {
        return;
    }
    // A swap matches the take and insert below only because rules move by one place; a larger
    // offset would put the list and the table in different orders.
    std::swap(rules_[static_cast<std::size_t>(from)], rules_[static_cast<std::size_t>(to)]);
    QTreeWidgetItem* row = table_->takeTopLevelItem(from);
    table_->insertTopLevelItem(to, row);
    renumber_rows();
    // The moved row becomes the only selection, so pressing the button again moves the same rule
    // further.
    table_->clearSelection();
    table_->setCurrentItem(row);
    row->setSelected(true);
    // The editing position follows the rule it was loaded from.
    if (editing_index_ == from) {
        editing_index_ = to;
    } else if (editing_index_ == to) {
        // Here the edited rule was the neighbour pushed aside. An empty `editing_index_` equals
        // neither number and stays empty.
        editing_index_ = from;
    }
    // Writes the whole list, so additions, changes and deletions not yet saved reach the file
    // along with the new order.
    save_all_rules(true);
}

void RuleSettingsTab::renumber_rows()
{
    for (int i = 0; i < table_->topLevelItemCount(); ++i) {
        set_row_index(table_->topLevelItem(i), i);
    }
}

// `silent` suppresses the dialogs, as moving a rule needs; a successful save is logged in both
// cases.
void RuleSettingsTab::save_all_rules(bool silent)
{
    const SettingsTexts& texts = kind_.settings;
    // An empty list is not written, so the library file stays as it was.
    if (rules_.empty()) {
        if (!silent) {
            context_.dialogs.warning(warning_title, to_qstring(texts.nothing_to_save));
        }
        return;
    }
    try {
        model::rewrite_rule_library(kind_.library(), library_, rules_);
    } catch (const std::exception& failure) {
        if (!silent) {
            context_.dialogs.error(
                error_title, to_qstring(texts.save_failed) + QString::fromUtf8(failure.what()));
        }
        return;
    }
    context_.log(to_qstring(texts.saved));
    if (!silent) {
        context_.dialogs.information(
            success_title, QStringLiteral("已保存 %1 条规则到配置文件").arg(rules_.size()));
    }
}

void RuleSettingsTab::import_starter_rules()
{
    // Declared outside the `try` because the rows are added after it, once the import has
    // succeeded.
    model::ImportResult imported;
    try {
        imported = model::import_rules(kind_.library(), library_,
                                       model::starter_rules(kind_.library().kind));
    } catch (const std::exception& failure) {
        context_.dialogs.error(error_title,
                               QStringLiteral("导入内置规则时出错: ") + QString::fromUtf8(failure.what()));
        return;
    }
    // The import worked on the library file, so the rules it added are appended here to bring the
    // list and the table in step.
    for (model::Rule& rule : imported.added) {
        // The size before the push is the new row's index, and the row's texts must be taken
        // before the rule is moved away.
        append_rule_row(table_, cell_texts(kind_, rule), static_cast<int>(rules_.size()), false);
        rules_.push_back(std::move(rule));
    }
    // The loop moved the rules out but left the vector's length alone, so `added.size()` still
    // gives the count.
    const QString message = QStringLiteral("已导入 %1 条内置规则，跳过 %2 条已有的规则")
                                .arg(imported.added.size())
                                .arg(imported.skipped);
    context_.log(message);
    context_.dialogs.information(success_title, message);
}

}  // namespace vellumora::dialogs
