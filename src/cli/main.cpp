/*
 * Starts the command line program: it turns the process arguments into strings, answers --help and
 * --version itself, and hands anything else to the subcommand whose table row matches the first
 * argument. The status a subcommand returns becomes that of the process. A missing or unknown
 * subcommand is reported on standard error and ends with 2.
 */
#include "cli/regex_check.h"
#include "cli/run_command.h"
#include "cli/run_options.h"
#include "cli/version_command.h"
#include "platform/arguments.h"
#include "platform/console.h"

#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Subcommand {
    std::string_view name;
    int (*run)(const std::vector<std::string>& args);
    // Copied from a constant in another source file while the table is set up; this works because
    // those constants are initialised with literals, before any dynamic initialisation runs.
    const char* usage;
};

// One line per subcommand.
const std::array subcommands{
    Subcommand{"run", vellumora::cli::run_command, vellumora::cli::run_usage},
    Subcommand{"regex-check", vellumora::cli::regex_check_command,
               vellumora::cli::regex_check_usage},
};

// The usage of every subcommand.
void print_usage(std::ostream& out)
{
    out << "用法: vellumora-cli 子命令 参数...\n"
           "      vellumora-cli --version   打印版本和配置目录\n"
           "      vellumora-cli --help      打印本说明\n";
    for (const Subcommand& subcommand : subcommands) {
        out << '\n' << subcommand.usage;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const vellumora::platform::Utf8Console console;
    const std::vector<std::string> args = vellumora::platform::program_arguments(argc, argv);
    if (args.empty()) {
        std::cerr << "缺少子命令 (用法见 vellumora-cli --help)\n";
        return 2;
    }
    const std::string_view name = args.front();
    // Only a lone --help is answered here; "run --help" has two arguments and reaches the
    // subcommand.
    if (args.size() == 1 && (name == "-h" || name == "--help")) {
        print_usage(std::cout);
        return 0;
    }
    if (name == "--version" && args.size() == 1) {
        return vellumora::cli::version_command();
    }
    for (const Subcommand& subcommand : subcommands) {
        if (subcommand.name == name) {
            return subcommand.run(std::vector<std::string>(args.begin() + 1, args.end()));
        }
    }
    std::cerr << "未知子命令: " << name << " (用法见 vellumora-cli --help)\n";
    return 2;
}
