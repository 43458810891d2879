#pragma once

#include "dialogs/step/step_config_dialog.h"

namespace vellumora::dialogs {

// The step dialog's named operations of one rule kind, by what they do, so
// that a panel's and a picker's buttons are wired to the names.
struct KindOperations {
    using Action = void (StepConfigDialog::*)();
    using RowAction = void (StepConfigDialog::*)(QTreeWidgetItem*);

    Action add;
    Action edit;
    RowAction select_click;
    Action select_all;
    Action deselect_all;
    Action remove;
    Action redraw;
    Action save_checked;
    Action load_saved;
    RowAction saved_click;
    Action select_all_saved;
    Action deselect_all_saved;
    Action confirm;
};

const KindOperations& kind_operations(model::RuleKind kind);

}  // namespace vellumora::dialogs
