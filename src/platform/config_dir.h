#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vellumora::platform {

// The configuration directory, fixed at start-up.
struct ConfigPaths {
    std::filesystem::path app_dir;
    std::filesystem::path config_dir;
    // "创建配置目录时出错: {error}" when the folder could not be created;
    // `config_dir` is `app_dir` then. The caller decides where it goes.
    std::optional<std::string> creation_failure;
};

// VELLUMORA_CONFIG_DIR when set; otherwise the executable's folder (packaged
// layout) or "config" beside the source tree (development layout). Creates
// the folder when missing; on failure falls back to `app_dir`.
ConfigPaths resolve_config_paths();

// What the decision above is made from, so that it can be exercised with
// folders of one's own.
struct ConfigLocation {
    std::filesystem::path executable_dir;
    std::filesystem::path source_dir;  // the folder of the program's sources
    std::optional<std::filesystem::path> override_dir;
};
ConfigPaths resolve_config_paths(const ConfigLocation& location);

// The folder that holds the running executable.
std::filesystem::path executable_dir();

}  // namespace vellumora::platform
