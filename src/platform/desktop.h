#pragma once

#include <filesystem>
#include <string>

namespace vellumora::platform {

// The user's home folder: HOME (the password database when unset) or
// USERPROFILE on Windows; empty when neither names one.
std::filesystem::path home_dir();

// Registry value "Desktop" on Windows, home + "Desktop" elsewhere.
std::string get_desktop_path();

}  // namespace vellumora::platform
