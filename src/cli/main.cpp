#include "cli/regex_check.h"
#include "cli/run_command.h"
#include "cli/version_command.h"

#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Subcommand {
    std::string_view name;
    int (*run)(const std::vector<std::string>& args);
};

// One line per subcommand.
constexpr std::array subcommands{
    Subcommand{"regex-check", vellumora::cli::regex_check_command},
    Subcommand{"run", vellumora::cli::run_command},
};

int usage()
{
    std::cerr << "usage: vellumora-cli SUBCOMMAND ARGS... | --version\nsubcommands:";
    for (const Subcommand& subcommand : subcommands) {
        std::cerr << ' ' << subcommand.name;
    }
    std::cerr << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return usage();
    }
    const std::string_view name = argv[1];
    if (name == "--version" && argc == 2) {
        return vellumora::cli::version_command();
    }
    for (const Subcommand& subcommand : subcommands) {
        if (subcommand.name == name) {
            return subcommand.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    return usage();
}
