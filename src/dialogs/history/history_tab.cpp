/*
 * Shows the saved history entries as table rows and lets the user delete one or swap it with a
 * neighbour. The page has to be built first, since that creates the table the other methods read.
 * Each row carries its entry's index in the shared vector, and a change follows one path: find the
 * selected row, change the vector, save, then rebuild the rows so the stored indexes match again.
 * Deleting asks first and does not save silently, while moving does.
 */
#include "dialogs/history/history_tab.h"

#include "dialogs/history/history_table.h"
#include "dialogs/styles.h"
#include "history/history_entry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace vellumora::dialogs {
namespace {

// Kept in column 0 of each row: the entry's position in the vector at the last refresh.
constexpr int index_role = Qt::UserRole;

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A row of the page: 10 pixels inside, 10 outside at the sides, 5 above and below.
QHBoxLayout* page_row()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10 + 10, 10 + 5, 10 + 10, 10 + 5);
    row->setSpacing(0);
    return row;
}

}  // namespace

// `entries` is a reference, so moving the struct hands over the save function but leaves the
// vector with its owner. That vector and `context` must outlive the tab.
HistoryTab::HistoryTab(const DialogContext& context, HistoryEntries history)
    : context_(context), history_(std::move(history))
{
}

void HistoryTab::create_history_steps_settings_tab(QWidget* parent)
{
    auto* page = new QVBoxLayout(parent);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* frame = new QGroupBox(QStringLiteral("历史步骤列表"), parent);
    apply_named_style(frame, NamedStyle::title_frame);
    frame->setFlat(true);
    frame->setAccessibleName(frame->title());
    auto* framed = new QVBoxLayout;
    framed->setContentsMargins(10, 10, 10, 10);
    framed->addWidget(frame);
    page->addLayout(framed, 1);

    auto* inside = new QVBoxLayout(frame);
    set_titled_panel_margins(inside);
    // Adds 5 pixels to the top and bottom of the margins just set, so it has to follow that call.
    inside->setContentsMargins(inside->contentsMargins() + QMargins(0, 5, 0, 5));
    history_tree_ = make_history_table(
        {QStringLiteral("步骤名称"), QStringLiteral("步骤类型"), QStringLiteral("信息")},
        {200, 150, 200}, frame);
    history_tree_->setObjectName(QStringLiteral("history_steps_tree"));
    history_tree_->setAccessibleName(QStringLiteral("历史步骤列表"));
    inside->addWidget(history_tree_);

    // Reads history_tree_, so it can run only once the table is made.
    refresh_history_list();

    QHBoxLayout* actions = page_row();
    QPushButton* remove = make_action_button(QStringLiteral("删除选中步骤"), parent);
    QPushButton* up = make_action_button(QStringLiteral("上移"), parent);
    QPushButton* down = make_action_button(QStringLiteral("下移"), parent);
    actions->addSpacing(5);
    actions->addWidget(remove);
    actions->addStretch(1);
    actions->addWidget(down);
    actions->addSpacing(5 + 5);
    actions->addWidget(up);
    actions->addSpacing(5);
    page->addLayout(actions);
    connect(remove, &QPushButton::clicked, this, &HistoryTab::delete_selected_step);
    QTreeWidget* tree = history_tree_;
    connect(up, &QPushButton::clicked, this, [this, tree] { move_step_up(tree); });
    connect(down, &QPushButton::clicked, this, [this, tree] { move_step_down(tree); });

    QHBoxLayout* hint_row = page_row();
    auto* hint = new QLabel(
        QStringLiteral(
            "提示：在此页面可以查看和删除已保存的历史步骤，删除后将从配置文件中永久移除。"),
        parent);
    apply_named_style(hint, NamedStyle::info_label);
    hint->setAccessibleName(hint->text());
    hint->setWordWrap(true);
    hint->setMaximumWidth(800);
    hint_row->addWidget(hint, 1);
    hint_row->addStretch(0);
    page->addLayout(hint_row);
}

void HistoryTab::refresh_history_list()
{
    // Deletes the row items, so item pointers taken before a refresh must not be used after it.
    history_tree_->clear();
    for (std::size_t i = 0; i < history_.entries.size(); ++i) {
        const history::EntrySummary summary = history::summarize_entry(history_.entries[i], i);
        auto* row =
            new QTreeWidgetItem({text(summary.name), text(summary.type), text(summary.info)});
        row->setData(0, index_role, static_cast<int>(i));
        history_tree_->addTopLevelItem(row);
    }
}

// Several rows can be selected at once; with rows 2 and 4 selected, this gives row 2. Only
// top-level items are looked at, as the refresh adds no nested ones.
QTreeWidgetItem* HistoryTab::first_selected_row(const QTreeWidget* tree)
{
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        if (tree->topLevelItem(row)->isSelected()) {
            return tree->topLevelItem(row);
        }
    }
    return nullptr;
}

void HistoryTab::delete_selected_step()
{
    const QTreeWidgetItem* row = first_selected_row(history_tree_);
    if (row == nullptr) {
        context_.dialogs.warning(QStringLiteral("警告"),
                                 QStringLiteral("请先选择要删除的历史步骤"));
        return;
    }
    const int index = row->data(0, index_role).toInt();
    // Copied out now because the refresh below destroys the row, and the closing message still
    // needs the name.
    const QString name = row->text(0);
    if (!context_.dialogs.ask_yes_no(QStringLiteral("确认删除"),
                                     QStringLiteral("确定要删除历史步骤 '%1' 吗？").arg(name))) {
        return;
    }
    // Later entries slide down by one, so the indexes in the rows below are stale until the
    // refresh.
    history_.entries.erase(history_.entries.begin() + index);
    history_.save(false);
    refresh_history_list();
    const QString message = QStringLiteral("已删除历史步骤: ") + name;
    context_.log(message);
    context_.dialogs.information(QStringLiteral("成功"), message);
}

void HistoryTab::move_step_up(QTreeWidget* tree) { move_step(tree, -1); }

void HistoryTab::move_step_down(QTreeWidget* tree) { move_step(tree, +1); }

void HistoryTab::move_step(QTreeWidget* tree, int offset)
{
    const QTreeWidgetItem* row = first_selected_row(tree);
    if (row == nullptr) {
        context_.dialogs.warning(QStringLiteral("警告"),
                                 QStringLiteral("请先选择要移动的历史步骤"));
        return;
    }
    const int index = row->data(0, index_role).toInt();
    // With three entries, moving index 0 up gives -1 and moving index 2 down gives 3; both end in
    // a message and nothing is saved.
    const int target = index + offset;
    if (target < 0) {
        context_.dialogs.information(QStringLiteral("提示"),
                                     QStringLiteral("已经是第一步，无法继续上移"));
        return;
    }
    if (target >= static_cast<int>(history_.entries.size())) {
        context_.dialogs.information(QStringLiteral("提示"),
                                     QStringLiteral("已经是最后一步，无法继续下移"));
        return;
    }
    std::swap(history_.entries[index], history_.entries[target]);
    history_.save(true);
    refresh_history_list();
    // The rows are new, so the moved entry is found by its new index and made current again, which
    // lets repeated clicks carry it further.
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = tree->topLevelItem(row);
        if (item->data(0, index_role).toInt() == target) {
            tree->setCurrentItem(item);
            tree->setFocus();
            break;
        }
    }
    // After the swap the moved entry sits at `target`; one without a name is logged under the
    // fallback text.
    const QString name = text(history::entry_name(history_.entries[target]).value_or("未知步骤"));
    context_.log(
        (offset < 0 ? QStringLiteral("已上移历史步骤: ") : QStringLiteral("已下移历史步骤: ")) +
        name);
}

}  // namespace vellumora::dialogs
