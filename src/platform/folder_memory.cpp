/*
 * Keeps the last opened folder and the last output folder in a JSON file between runs. Loading
 * starts with both set to the desktop, lays the stored values over that, then puts the desktop
 * back for a folder that is empty or not found. An exception while reading or writing the JSON is
 * logged to standard output and goes no further, so the caller carries on with usable defaults.
 */
#include "platform/folder_memory.h"

#include "json/json_io.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/log_line.h"
#include "platform/paths.h"

#include <exception>
#include <optional>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace vellumora::platform {
namespace {

#ifdef _WIN32
std::optional<std::wstring> registry_desktop()
{
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    DWORD size = 0;
    // With no buffer given, this call only reports the size in bytes, which the second call needs.
    if (RegGetValueW(HKEY_CURRENT_USER, key, L"Desktop", RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0) {
        return std::nullopt;
    }
    // The size is in bytes: where wchar_t has two, 10 bytes make room for 5 characters, the
    // terminator among them.
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, key, L"Desktop", RRF_RT_REG_SZ, nullptr, value.data(),
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Cuts the string at its terminator, which would otherwise stay in the path as an embedded
    // null character.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

std::filesystem::path home_dir()
{
    return environment_path("USERPROFILE").value_or(std::filesystem::path());
}
#else
std::filesystem::path home_dir()
{
    if (auto home = environment_path("HOME")) {
        return *home;
    }
    // Without HOME, the user database names the home folder. The entry belongs to the C library,
    // so its text is copied into the returned path.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    // With an empty home, get_desktop_path yields the relative path "Desktop".
    return {};
}
#endif

bool folder_exists(const std::string& folder)
{
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreachable folder counts as gone.
    return !folder.empty() && std::filesystem::exists(path_from_utf8(folder), ec);
}

}  // namespace

std::string get_desktop_path()
{
#ifdef _WIN32
    if (const auto desktop = registry_desktop()) {
        return path_to_utf8(std::filesystem::path(*desktop));
    }
#endif
    return path_to_utf8(home_dir() / "Desktop");
}

FolderMemory load_folder_config(const std::filesystem::path& file)
{
    const std::string desktop = get_desktop_path();
    FolderMemory folders{desktop, desktop};
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        try {
            const json::Json stored = json::read_file(file);
            if (!stored.is_object()) {
                throw Error(path_to_utf8(file) + ": the top-level value is not an object");
            }
            // A missing or non-string member falls back to the desktop by itself, without losing
            // the other one.
            const auto member = [&](const char* name) {
                const auto found = stored.find(name);
                return found != stored.end() && found->is_string() ? found->get<std::string>()
                                                                   : desktop;
            };
            // Assigned in one go after both members are read, so an exception before this leaves
            // both folders at the desktop.
            folders = FolderMemory{member("last_open_folder"), member("last_output_folder")};
        } catch (const std::exception& error) {
            write_stdout_line(std::string("加载文件夹配置时出错: ") + error.what());
        }
    }
    for (std::string* folder : {&folders.last_open_folder, &folders.last_output_folder}) {
        if (!folder_exists(*folder)) {
            *folder = desktop;
        }
    }
    return folders;
}

void save_folder_config(const std::filesystem::path& file, const FolderMemory& folders)
{
    json::Json stored = json::Json::object();
    stored["last_open_folder"] = folders.last_open_folder;
    stored["last_output_folder"] = folders.last_output_folder;
    try {
        json::write_file(file, stored, 2);
    } catch (const std::exception& error) {
        write_stdout_line(std::string("保存文件夹配置时出错: ") + error.what());
    }
}

}  // namespace vellumora::platform
