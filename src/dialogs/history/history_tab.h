#pragma once

#include "dialogs/dialog_context.h"
#include "history/history_store.h"

#include <QObject>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <vector>

class QWidget;

namespace vellumora::dialogs {

// The history entries a window edits, and how it asks their owner to write
// them to the history file; a silent save shows no error box.
struct HistoryEntries {
    std::vector<history::HistoryEntry>& entries;
    std::function<void(bool silent)> save;
};

// The settings dialog's tab "历史步骤设置": the history entries in their
// order, deleting one and moving one up or down. Every change is saved at
// once.
class HistoryTab : public QObject {
    Q_OBJECT

public:
    HistoryTab(const DialogContext& context, HistoryEntries history);

    // Builds the tab's content inside `parent` and fills its table.
    void create_history_steps_settings_tab(QWidget* parent);
    QTreeWidget* history_tree() const { return history_tree_; }

    void refresh_history_list();
    void delete_selected_step();
    void move_step_up(QTreeWidget* tree);
    void move_step_down(QTreeWidget* tree);

private:
    // The first selected row in table order, or nullptr.
    static QTreeWidgetItem* first_selected_row(const QTreeWidget* tree);
    // Swaps the selected entry with its neighbour `offset` rows away.
    void move_step(QTreeWidget* tree, int offset);

    const DialogContext& context_;
    HistoryEntries history_;
    QPointer<QTreeWidget> history_tree_;
};

}  // namespace vellumora::dialogs
