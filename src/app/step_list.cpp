// The main step list: its two refreshes, deleting and moving steps.
#include "app/vellumora_app.h"

#include "dialogs/step/step_config_dialog.h"
#include "model/step_types.h"

#include <QMenu>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace vellumora::app {

// Rebuilds every row from steps, so that row i stands for steps[i]; the selection-based operations
// below rely on this match. The flag only chooses which form of the description is shown.
void VellumoraApp::fill_steps_tree(bool renumbered)
{
    const model::DescriptionForm form =
        renumbered ? model::DescriptionForm::renumbered : model::DescriptionForm::full_refresh;
    steps_tree->clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps_tree->addTopLevelItem(
            new QTreeWidgetItem({QStringLiteral("步骤 %1").arg(i + 1),
                                 QString::fromStdString(model::describe_step(steps[i], form))}));
    }
    // A refresh ends with nothing selected, so a second move or delete needs a new choice of row.
    steps_tree->clearSelection();
    steps_tree->setCurrentItem(nullptr);
}

void VellumoraApp::update_steps_tree() { fill_steps_tree(false); }

void VellumoraApp::update_step_numbers() { fill_steps_tree(true); }

// Gives the zero-based index of the topmost selected row, or nullopt when none is selected.
std::optional<int> VellumoraApp::first_selected_step() const
{
    // Taking the smaller count keeps the result a valid index into steps even if tree and list
    // differ in length.
    const int rows = std::min(steps_tree->topLevelItemCount(), static_cast<int>(steps.size()));
    for (int row = 0; row < rows; ++row) {
        if (steps_tree->topLevelItem(row)->isSelected()) {
            return row;
        }
    }
    return std::nullopt;
}

void VellumoraApp::delete_step()
{
    const std::optional<int> index = first_selected_step();
    if (!index) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先选择要删除的步骤"));
        return;
    }
    steps.erase(steps.begin() + *index);
    update_step_numbers();
    // The refresh has already renumbered the rows; the log names the number the step had before it
    // was deleted.
    log(QStringLiteral("已删除步骤 %1").arg(*index + 1));
}

void VellumoraApp::move_step_up()
{
    const std::optional<int> index = first_selected_step();
    if (!index) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先选择要移动的步骤"));
        return;
    }
    // The first step has nothing above it; the request ends without a message.
    if (*index == 0) {
        return;
    }
    std::swap(steps[*index], steps[*index - 1]);
    update_step_numbers();
    // Names the old position: moving index 2 up logs step 3, which is now shown as step 2.
    log(QStringLiteral("已上移步骤 %1").arg(*index + 1));
}

void VellumoraApp::move_step_down()
{
    const std::optional<int> index = first_selected_step();
    if (!index) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先选择要移动的步骤"));
        return;
    }
    // With three steps, index 2 gives 3 >= 3 and returns, so the swap below never reaches past the
    // end.
    if (*index + 1 >= static_cast<int>(steps.size())) {
        return;
    }
    std::swap(steps[*index], steps[*index + 1]);
    update_step_numbers();
    log(QStringLiteral("已下移步骤 %1").arg(*index + 1));
}

void VellumoraApp::edit_step()
{
    if (run_in_progress()) {
        return;
    }
    const std::optional<int> index = first_selected_step();
    if (!index) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先选择要编辑的步骤"));
        return;
    }
    // Passes only the position; the dialog was given the step list through main_steps() when it
    // was created.
    step_config_dialog_->edit_step(*index);
}

void VellumoraApp::copy_step()
{
    if (run_in_progress()) {
        return;
    }
    const std::optional<int> index = first_selected_step();
    if (!index) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先选择要复制的步骤"));
        return;
    }
    // The source is an element of the same vector, which insert() by const reference allows even
    // when it reallocates. Copying index 1 places the copy at index 2, logged as step 2 to step 3.
    steps.insert(steps.begin() + *index + 1, steps[*index]);
    update_steps_tree();
    log(QStringLiteral("已复制步骤 %1 为步骤 %2").arg(*index + 1).arg(*index + 2));
}

// Returns null over empty space and during a run, so callers must check before showing the menu.
std::unique_ptr<QMenu> VellumoraApp::build_step_menu(const QPoint& position)
{
    QTreeWidgetItem* row = steps_tree->itemAt(position);
    if (row == nullptr || run_in_progress()) {
        return nullptr;
    }
    // The actions find their step through first_selected_step(); a row still selected higher up
    // would be taken instead of the clicked one.
    steps_tree->clearSelection();
    steps_tree->setCurrentItem(row);
    row->setSelected(true);
    // The tree is also the menu's Qt parent, so the returned pointer must be released before the
    // tree is destroyed, or the menu would be deleted twice.
    auto menu = std::make_unique<QMenu>(steps_tree);
    menu->setObjectName(QStringLiteral("step_menu"));
    menu->addAction(QStringLiteral("编辑步骤"), this, &VellumoraApp::edit_step);
    menu->addAction(QStringLiteral("复制步骤"), this, &VellumoraApp::copy_step);
    menu->addAction(QStringLiteral("删除步骤"), this, &VellumoraApp::delete_step);
    return menu;
}

}  // namespace vellumora::app
