#pragma once

#include "dialogs/dialog_context.h"
#include "history/history_store.h"
#include "model/step.h"

#include <QDialog>

#include <cstddef>
#include <optional>
#include <vector>

class QTreeWidget;

namespace vellumora::dialogs {

// "选择历史步骤": lists the history entries as they were when it opened, and
// after them, under a row "内置方案", the presets shipped with the program,
// and loads the chosen one into the main step list, replacing it or appended.
// The history itself is never changed here.
class HistoryChooser : public QDialog {
    Q_OBJECT

public:
    HistoryChooser(const DialogContext& context, const std::vector<history::HistoryEntry>& history,
                   MainSteps steps);

    QTreeWidget* history_tree() const { return history_tree_; }

    // "加载选中步骤": the main step list becomes a copy of the entry's steps.
    void apply_selected_step();
    // "添加到主步骤": copies of the entry's steps go after the main step list.
    void add_to_main_steps();

private:
    struct Chosen {
        QString loaded;  // "已加载历史步骤: {name}" or "已加载内置方案: {name}"
        QString added;   // "已将历史步骤添加到主界面" or "已将内置方案添加到主界面"
        std::vector<model::Step> steps;
    };
    // The entry or preset the first selected row remembers, with copies of
    // its steps. Warns without a selection and reports an entry that holds
    // no usable steps; gives nothing then.
    std::optional<Chosen> chosen_entry();
    // Shows the new step list, closes the chooser and tells of `message`.
    void finish(const QString& message);

    const DialogContext& context_;
    const std::vector<history::HistoryEntry>& history_;
    MainSteps steps_;
    QTreeWidget* history_tree_;
};

}  // namespace vellumora::dialogs
