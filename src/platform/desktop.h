#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vellumora::platform {

// The user's home folder: HOME (the password database when unset) or
// USERPROFILE on Windows; empty when neither names one.
std::filesystem::path home_dir();

// The per-user shell folder value "Desktop" of the registry on Windows;
// home + "Desktop" where the registry cannot give it, and elsewhere.
std::string get_desktop_path();

#ifdef _WIN32
// A text value (REG_SZ) of a key under HKEY_CURRENT_USER, as UTF-8; nothing
// when the key or the value is missing or the value is not a text.
std::optional<std::string> user_registry_text(const wchar_t* key, const wchar_t* name);
#endif

}  // namespace vellumora::platform
