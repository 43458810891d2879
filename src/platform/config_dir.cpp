#include "platform/config_dir.h"

#include "platform/environment.h"
#include "platform/paths.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellumora::platform {
namespace {

bool is_inside(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    const auto relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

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

ConfigPaths resolve_config_paths(const ConfigLocation& location)
{
    // Development layout: the executable was built inside the repository
    // that holds the sources (a build folder beside src/), so the settings
    // live in <repository>/config. Anything else is an installed copy, which
    // keeps its files beside the executable.
    std::error_code ec;
    const auto exe_dir = std::filesystem::weakly_canonical(location.executable_dir, ec);
    const auto source_dir = std::filesystem::weakly_canonical(location.source_dir, ec);
    const bool development = !location.source_dir.empty() &&
                             std::filesystem::is_directory(source_dir, ec) &&
                             is_inside(exe_dir, source_dir.parent_path());

    ConfigPaths paths;
    paths.app_dir = development ? source_dir : exe_dir;
    paths.config_dir = location.override_dir ? *location.override_dir
                       : development         ? source_dir.parent_path() / "config"
                                             : exe_dir;
    if (const auto error = create_folder(paths.config_dir)) {
        paths.creation_failure = "创建配置目录时出错: " + *error;
        paths.config_dir = paths.app_dir;
    }
    return paths;
}

ConfigPaths resolve_config_paths()
{
    return resolve_config_paths(ConfigLocation{executable_dir(),
                                               path_from_utf8(VELLUMORA_SOURCE_DIR),
                                               environment_path("VELLUMORA_CONFIG_DIR")});
}

}  // namespace vellumora::platform
