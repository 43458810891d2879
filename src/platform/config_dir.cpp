/*
 * Decides where the settings live and tries to create that folder. The parameterless
 * resolve_config_paths gathers the facts from the running program and its environment; the
 * overload taking a ConfigLocation weighs them in a fixed order: override, development tree, user
 * folder for an installed copy, executable's folder. Whether a copy counts as installed rests on
 * the portable marker, the platform and whether its folder can be written.
 */
#include "platform/config_dir.h"

#include "platform/desktop.h"
#include "platform/environment.h"
#include "platform/paths.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vellumora::platform {
namespace {

bool is_inside(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    // Purely textual, so both paths should be canonical: against /r, /r/build gives "build", /r
    // itself gives ".", and /r2 gives "../r2", which is outside. Paths on different drives give an
    // empty result.
    const auto relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

bool is_writable(const std::filesystem::path& folder)
{
#ifdef _WIN32
    // The access bits say nothing of a folder's ACL: try to create a file.
    const HANDLE probe = CreateFileW((folder / L".vellumora-write-test").c_str(), GENERIC_WRITE, 0,
                                     nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return false;
    }
    // Closing the handle also deletes the probe, through FILE_FLAG_DELETE_ON_CLOSE.
    CloseHandle(probe);
    return true;
#else
    return access(folder.c_str(), W_OK) == 0;
#endif
}

#ifndef _WIN32
bool is_system_install(const std::filesystem::path& folder)
{
    std::error_code ec;
    return is_inside(folder, "/usr") || !is_writable(folder);
}
#endif

}  // namespace

std::filesystem::path executable_dir()
{
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::filesystem::current_path();
        }
        // A truncated path returns the full buffer size, so only a shorter length is complete;
        // otherwise the buffer doubles, 260 to 520 and so on.
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
#endif
}

bool is_installed_copy(const std::filesystem::path& executable_dir)
{
    std::error_code ec;
    const auto folder = std::filesystem::weakly_canonical(executable_dir, ec);
    if (std::filesystem::is_regular_file(folder / portable_marker, ec)) {
        // The marker is looked at before the platform's own rule, so a marked copy in a writable
        // folder is portable even under /usr.
        return !is_writable(folder);
    }
#ifdef _WIN32
    return true;
#else
    return is_system_install(folder);
#endif
}

std::optional<std::filesystem::path> user_config_dir()
{
#ifdef _WIN32
    const auto base = environment_path("APPDATA");
#else
    auto base = environment_path("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and to be ignored.
    if (!base || base->is_relative()) {
        const auto home = home_dir();
        base = home.empty() ? std::nullopt : std::optional(home / ".config");
    }
#endif
    if (!base) {
        return std::nullopt;
    }
    return *base / "Vellumora";
}

ConfigPaths resolve_config_paths(const ConfigLocation& location)
{
    // Development layout: the executable was built inside the repository
    // that holds the sources (a build folder beside src/), so the settings
    // live in <repository>/config. Anything else is an installed copy, which
    // keeps them in the user's configuration location, or a portable copy,
    // which keeps them beside the executable.
    std::error_code ec;
    // Links are resolved first because is_inside compares text; weakly_canonical also accepts
    // paths that do not exist.
    const auto exe_dir = std::filesystem::weakly_canonical(location.executable_dir, ec);
    const auto source_dir = std::filesystem::weakly_canonical(location.source_dir, ec);
    // With sources in /w/src and the executable in /w/build, the parent /w holds both, so settings
    // go to /w/config. On a machine without that source folder the is_directory test fails and the
    // copy is not a development one.
    const bool development = !location.source_dir.empty() &&
                             std::filesystem::is_directory(source_dir, ec) &&
                             is_inside(exe_dir, source_dir.parent_path());

    ConfigPaths paths;
    paths.app_dir = development ? source_dir : exe_dir;
    if (location.override_dir) {
        paths.config_dir = *location.override_dir;
    } else if (development) {
        paths.config_dir = source_dir.parent_path() / "config";
    } else if (location.installed && location.user_config_dir) {
        paths.config_dir = *location.user_config_dir;
    } else {
        // Also reached by an installed copy whose environment names no user folder.
        paths.config_dir = exe_dir;
    }
    if (const auto error = create_folder(paths.config_dir)) {
        paths.creation_failure = "创建配置目录时出错: " + *error;
        // An override that cannot be created ends up here too.
        paths.config_dir = paths.app_dir;
    }
    return paths;
}

ConfigPaths resolve_config_paths()
{
    const auto exe_dir = executable_dir();
    return resolve_config_paths(ConfigLocation{exe_dir, path_from_utf8(VELLUMORA_SOURCE_DIR),
                                               environment_path("VELLUMORA_CONFIG_DIR"),
                                               is_installed_copy(exe_dir), user_config_dir()});
}

}  // namespace vellumora::platform
