#pragma once

#include <QObject>
#include <QPointer>
#include <QTreeWidget>
class QWidget;

namespace vellumora::app {
class VellumoraApp;
}

namespace vellumora::history {

// The settings dialog's tab "历史步骤设置": the history entries in their
// order, deleting one and moving one up or down. Every change is written to
// the history file at once.
class HistoryTab : public QObject {
    Q_OBJECT

public:
    explicit HistoryTab(app::VellumoraApp& app);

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

    app::VellumoraApp& app_;
    QPointer<QTreeWidget> history_tree_;
};

}  // namespace vellumora::history
