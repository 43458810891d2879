/*
 * Finds the user's home and desktop folders. get_desktop_path asks the registry first on Windows
 * and otherwise appends Desktop to home_dir, which reads the environment and, off Windows, then
 * the password database.
 */
#include "platform/desktop.h"

#include "platform/environment.h"
#include "platform/error.h"
#include "platform/paths.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace vellumora::platform {
#ifdef _WIN32
std::optional<std::string> user_registry_text(const wchar_t* key, const wchar_t* name)
{
    // The first call asks only for the size, in bytes and with room for the null.
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0) {
        return std::nullopt;
    }
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Drops the terminator that the size included: "Abc" arrives as 8 bytes, 4 wide characters,
    // and is cut to 3.
    value.resize(wcsnlen(value.c_str(), value.size()));
    try {
        return path_to_utf8(std::filesystem::path(value));
    } catch (const Error&) {
        return std::nullopt;  // half of a UTF-16 pair: no text
    }
}
#endif

std::filesystem::path home_dir()
{
#ifdef _WIN32
    return environment_path("USERPROFILE").value_or(std::filesystem::path());
#else
    if (auto home = environment_path("HOME")) {
        return *home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
#endif
}

std::string get_desktop_path()
{
#ifdef _WIN32
    if (auto desktop = user_registry_text(
            L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", L"Desktop")) {
        return std::move(*desktop);
    }
#endif
    // With no home folder known this is the relative path "Desktop".
    return path_to_utf8(home_dir() / "Desktop");
}

}  // namespace vellumora::platform
