#pragma once

#include "model/step.h"

#include <QDialog>

#include <cstddef>
#include <optional>
#include <vector>

class QTreeWidget;

namespace vellumora::app {
class VellumoraApp;
}

namespace vellumora::history {

// "选择历史步骤": lists the history entries as they were when it opened and
// loads the chosen one into the main step list, replacing it or appended.
// The history itself is never changed here.
class HistoryChooser : public QDialog {
    Q_OBJECT

public:
    explicit HistoryChooser(app::VellumoraApp& app);

    QTreeWidget* history_tree() const { return history_tree_; }

    // "加载选中步骤": the main step list becomes a copy of the entry's steps.
    void apply_selected_step();
    // "添加到主步骤": copies of the entry's steps go after the main step list.
    void add_to_main_steps();

private:
    // The history index the first selected row remembers; warns without one.
    std::optional<std::size_t> selected_entry();
    // Copies of the steps of the entry at `index`; reports an entry that
    // holds no usable steps and gives nothing then.
    std::optional<std::vector<model::Step>> steps_of(std::size_t index);

    app::VellumoraApp& app_;
    QTreeWidget* history_tree_;
};

}  // namespace vellumora::history
