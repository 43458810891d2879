/*
 * Turns the program's arguments into one action with its documents or its text. The arguments are
 * read in order; help, version or an unknown option returns at once and drops the documents
 * gathered so far, while a run through to the end opens the window.
 */
#include "app/command_line.h"

#include "platform/version.h"

namespace vellumora::app {
namespace {

const char* const usage =
    "用法: vellumora [文档...]\n"
    "  打开 Vellumora 窗口; 命令行上的 .docx 文档成为已选择的文件。\n"
    "  --help      打印本说明\n"
    "  --version   打印版本\n"
    "不开窗口的批量处理见 vellumora-cli --help。\n";

}  // namespace

WindowCommandLine parse_window_command_line(const std::vector<std::string>& args)
{
    WindowCommandLine line;
    bool only_documents = false;
    for (const std::string& arg : args) {
        // The size test keeps arg[0] from being read on an empty string and makes a lone "-" a
        // document. After "--" even "--help" is one.
        if (only_documents || arg.size() < 2 || arg[0] != '-') {
            line.documents.push_back(arg);
        } else if (arg == "--") {
            only_documents = true;
        } else if (arg == "-h" || arg == "--help") {
            return {WindowCommandLine::Action::print, {}, usage};
        } else if (arg == "--version") {
            return {WindowCommandLine::Action::print, {},
                    "vellumora " + std::string(platform::program_version()) + "\n"};
        } else {
            return {WindowCommandLine::Action::refuse, {},
                    "未知选项: " + arg + " (用法见 vellumora --help)\n"};
        }
    }
    return line;
}

}  // namespace vellumora::app
