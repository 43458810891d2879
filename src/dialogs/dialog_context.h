#pragma once

#include "dialogs/user_dialogs.h"
#include "model/rule_library.h"
#include "model/step.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vellumora::dialogs {

// What every dialog of the program may use: its owner window, the message
// boxes, the log and the fonts the font boxes offer. The application object
// keeps one and hands it to each dialog, together with the one store that
// dialog edits; a dialog never sees the application object itself.
struct DialogContext {
    // The main window: the parent of every dialog, whose screen places it.
    QWidget* parent;
    UserDialogs& dialogs;
    // One line for the log area, standard output and the status bar.
    std::function<void(const QString&)> log;
    const std::vector<std::string>& fonts;
    // Where the rule testers keep their sample texts; empty: not kept.
    std::filesystem::path tester_samples = {};
};

// The main step list a dialog adds to or replaces; `changed` shows it anew
// and is called after every change.
struct MainSteps {
    std::vector<model::Step>& steps;
    std::function<void()> changed;
};

// The file of each kind's rule library, as its owner keeps them.
using LibraryPaths = std::function<const std::filesystem::path&(model::RuleKind)>;

}  // namespace vellumora::dialogs
