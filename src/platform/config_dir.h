#pragma once

#include <filesystem>
#include <optional>

namespace vellumora::platform {

// The configuration directory and the six files in it, fixed at start-up.
struct ConfigPaths {
    std::filesystem::path app_dir;
    std::filesystem::path config_dir;
    std::filesystem::path config_file;               // "heading_regex_config.json"
    std::filesystem::path replace_config_file;       // "replace_regex_config.json"
    std::filesystem::path filename_config_file;      // "regex_config.json"
    std::filesystem::path string_style_config_file;  // "string_style_regex_config.json"
    std::filesystem::path history_steps_file;        // "history_steps.json"
    std::filesystem::path folder_config_file;        // "folder_config.json"
};

// VELLUMORA_CONFIG_DIR when set; otherwise the executable's folder (packaged
// layout) or "config" beside the source tree (development layout). Creates
// the folder when missing; on failure prints "创建配置目录时出错: {error}" and
// falls back to `app_dir`.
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
