/*
 * Shows the application's history list in a table and lets the user delete entries or move them by
 * one place. The list in app_.history_steps is the data and the table only mirrors it: a change
 * goes to the list first, is then saved, and refresh_history_list() rebuilds the rows. Each row
 * carries the index of its entry, which ties a selection back to the list.
 * create_history_steps_settings_tab() has to run before the other methods that use the table,
 * because it creates it.
 */
#include "history/history_tab.h"

#include "app/styles.h"
#include "app/vellumora_app.h"
#include "history/history_entry.h"
#include "history/history_table.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace vellumora::history {
namespace {

// The role under which column 0 of a row keeps its entry's index in app_.history_steps.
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

HistoryTab::HistoryTab(app::VellumoraApp& app) : app_(app) {}

void HistoryTab::create_history_steps_settings_tab(QWidget* parent)
{
    auto* page = new QVBoxLayout(parent);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* frame = new QGroupBox(QStringLiteral("历史步骤列表"), parent);
    app::apply_named_style(frame, app::NamedStyle::title_frame);
    frame->setFlat(true);
    frame->setAccessibleName(frame->title());
    auto* framed = new QVBoxLayout;
    framed->setContentsMargins(10, 10, 10, 10);
    framed->addWidget(frame);
    page->addLayout(framed, 1);

    auto* inside = new QVBoxLayout(frame);
    app::set_titled_panel_margins(inside);
    // Adds 5 pixels above and below to the margins set by the call before, so the two must stay in
    // this order.
    inside->setContentsMargins(inside->contentsMargins() + QMargins(0, 5, 0, 5));
    history_tree_ = make_history_table(
        {QStringLiteral("步骤名称"), QStringLiteral("步骤类型"), QStringLiteral("信息")},
        {200, 150, 200}, frame);
    history_tree_->setObjectName(QStringLiteral("history_steps_tree"));
    history_tree_->setAccessibleName(QStringLiteral("历史步骤列表"));
    inside->addWidget(history_tree_);

    // Needs history_tree_, so it cannot move above the table's creation.
    refresh_history_list();

    QHBoxLayout* actions = page_row();
    // Qt's default tab order follows creation, so the keyboard goes from delete to up to down,
    // although the layout below places down to the left of up.
    QPushButton* remove = app::make_action_button(QStringLiteral("删除选中步骤"), parent);
    QPushButton* up = app::make_action_button(QStringLiteral("上移"), parent);
    QPushButton* down = app::make_action_button(QStringLiteral("下移"), parent);
    actions->addSpacing(5);
    actions->addWidget(remove);
    actions->addStretch(1);
    actions->addWidget(down);
    actions->addSpacing(5 + 5);
    actions->addWidget(up);
    actions->addSpacing(5);
    page->addLayout(actions);
    connect(remove, &QPushButton::clicked, this, &HistoryTab::delete_selected_step);
    // The slots take the tree as an argument, which clicked() does not supply, so lambdas pass it
    // on.
    QTreeWidget* tree = history_tree_;
    connect(up, &QPushButton::clicked, this, [this, tree] { move_step_up(tree); });
    connect(down, &QPushButton::clicked, this, [this, tree] { move_step_down(tree); });

    QHBoxLayout* hint_row = page_row();
    auto* hint = new QLabel(
        QStringLiteral(
            "提示：在此页面可以查看和删除已保存的历史步骤，删除后将从配置文件中永久移除。"),
        parent);
    app::apply_named_style(hint, app::NamedStyle::info_label);
    hint->setAccessibleName(hint->text());
    hint->setWordWrap(true);
    hint->setMaximumWidth(800);
    hint_row->addWidget(hint, 1);
    hint_row->addStretch(0);
    page->addLayout(hint_row);
}

void HistoryTab::refresh_history_list()
{
    // Clearing deletes the row items and the selection with them. Item pointers obtained earlier
    // must not be used afterwards.
    history_tree_->clear();
    for (std::size_t i = 0; i < app_.history_steps.size(); ++i) {
        const EntrySummary summary = summarize_entry(app_.history_steps[i], i);
        auto* row =
            new QTreeWidgetItem({text(summary.name), text(summary.type), text(summary.info)});
        // The handlers read the entry's index from here, not from the row's position. Rebuilding
        // the table after a change renumbers it: with entry 1 of 0 to 3 deleted, the former 2 and
        // 3 become 1 and 2.
        row->setData(0, index_role, static_cast<int>(i));
        history_tree_->addTopLevelItem(row);
    }
}

// Goes from top to bottom, so with several rows selected the uppermost one counts. Returns null
// when none is selected.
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
        app_.dialogs().warning(QStringLiteral("警告"), QStringLiteral("请先选择要删除的历史步骤"));
        return;
    }
    // Index and name are copied out now because the refresh below deletes the row, while the name
    // is still needed for the final message. It is the displayed name, so an unnamed entry appears
    // under its placeholder.
    const int index = row->data(0, index_role).toInt();
    const QString name = row->text(0);
    if (!app_.dialogs().ask_yes_no(QStringLiteral("确认删除"),
                                   QStringLiteral("确定要删除历史步骤 '%1' 吗？").arg(name))) {
        return;
    }
    app_.history_steps.erase(app_.history_steps.begin() + index);
    app_.save_history_steps();
    refresh_history_list();
    const QString message = QStringLiteral("已删除历史步骤: ") + name;
    app_.log(message);
    app_.dialogs().information(QStringLiteral("成功"), message);
}

void HistoryTab::move_step_up(QTreeWidget* tree) { move_step(tree, -1); }

void HistoryTab::move_step_down(QTreeWidget* tree) { move_step(tree, +1); }

// Swaps the selected entry with its neighbour, offset being -1 for up and +1 for down, and then
// selects it again at its new place.
void HistoryTab::move_step(QTreeWidget* tree, int offset)
{
    const QTreeWidgetItem* row = first_selected_row(tree);
    if (row == nullptr) {
        app_.dialogs().warning(QStringLiteral("警告"), QStringLiteral("请先选择要移动的历史步骤"));
        return;
    }
    const int index = row->data(0, index_role).toInt();
    const int target = index + offset;
    // The first entry moved up gives 0 - 1 = -1; the last of three moved down gives 2 + 1 = 3,
    // which equals the size. Both stop before the swap, which needs two valid indexes.
    if (target < 0) {
        app_.dialogs().information(QStringLiteral("提示"),
                                   QStringLiteral("已经是第一步，无法继续上移"));
        return;
    }
    if (target >= static_cast<int>(app_.history_steps.size())) {
        app_.dialogs().information(QStringLiteral("提示"),
                                   QStringLiteral("已经是最后一步，无法继续下移"));
        return;
    }
    std::swap(app_.history_steps[index], app_.history_steps[target]);
    app_.save_history_steps(true);
    refresh_history_list();
    // The refresh dropped the selection. Making the moved entry current again lets repeated clicks
    // carry the same entry further.
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = tree->topLevelItem(row);
        if (item->data(0, index_role).toInt() == target) {
            tree->setCurrentItem(item);
            tree->setFocus();
            break;
        }
    }
    // After the swap the moved entry stands at target. An entry without a text name is logged as
    // "未知步骤", not under the numbered placeholder of the table.
    const QString name = text(entry_name(app_.history_steps[target]).value_or("未知步骤"));
    app_.log(
        (offset < 0 ? QStringLiteral("已上移历史步骤: ") : QStringLiteral("已下移历史步骤: ")) +
        name);
}

}  // namespace vellumora::history
