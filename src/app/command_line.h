#pragma once

#include <string>
#include <vector>

namespace vellumora::app {

// What the desktop program's command line asks for. Documents named on it
// (as a file manager's "打开方式" passes them) become the chosen documents;
// --help and --version answer without a window, and so does any other
// option, with one line.
struct WindowCommandLine {
    enum class Action { open_window, print, refuse };
    Action action = Action::open_window;
    std::vector<std::string> documents;
    std::string text;  // printed for print and refuse
};

WindowCommandLine parse_window_command_line(const std::vector<std::string>& args);

}  // namespace vellumora::app
