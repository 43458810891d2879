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

// VELLUMORA_CONFIG_DIR when set; otherwise "config" beside the source tree
// (development layout), the user's configuration location when the program
// is an installed copy, or the executable's folder (portable copy). Creates
// the folder when missing; on failure falls back to `app_dir`.
ConfigPaths resolve_config_paths();

// What the decision above is made from, so that it can be exercised with
// folders of one's own.
struct ConfigLocation {
    std::filesystem::path executable_dir;
    std::filesystem::path source_dir;  // the folder of the program's sources
    std::optional<std::filesystem::path> override_dir;
    bool installed = false;  // is_installed_copy(executable_dir)
    std::optional<std::filesystem::path> user_config_dir;  // user_config_dir()
};
ConfigPaths resolve_config_paths(const ConfigLocation& location);

// The folder that holds the running executable.
std::filesystem::path executable_dir();

// The file the portable zip carries beside the executable. Its text tells the
// user what it does.
inline constexpr const char* portable_marker = "portable.txt";

// An installed copy keeps no settings beside itself. A copy with the
// portable marker is portable unless its folder cannot be written. On
// Windows every other copy came from the installer; elsewhere a copy is
// installed when its folder is one the user cannot write, or a folder of the
// system's own programs (under /usr), where not even an administrator's copy
// should write.
bool is_installed_copy(const std::filesystem::path& executable_dir);

// Where an installed copy keeps the user's settings: $XDG_CONFIG_HOME/Vellumora
// (~/.config/Vellumora when unset) elsewhere, %APPDATA%\Vellumora on Windows.
// Nothing when the environment names no such folder.
std::optional<std::filesystem::path> user_config_dir();

}  // namespace vellumora::platform
