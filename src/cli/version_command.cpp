/*
 * Prints the program version and the configuration folder in use; a folder that could not be
 * created is reported first, and the status is 0 even then.
 */
#include "cli/version_command.h"

#include "platform/config_dir.h"
#include "platform/paths.h"
#include "platform/version.h"

#include <iostream>

namespace vellumora::cli {

int version_command()
{
    const platform::ConfigPaths paths = platform::resolve_config_paths();
    if (paths.creation_failure) {
        std::cout << *paths.creation_failure << '\n';
    }
    std::cout << "vellumora-cli " << platform::program_version() << '\n'
              << "配置目录: " << platform::path_to_utf8(paths.config_dir) << '\n';
    return 0;
}

}  // namespace vellumora::cli
