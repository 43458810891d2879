#pragma once

#include <string>

namespace vellumora::platform {

// Registry value "Desktop" on Windows, home + "Desktop" elsewhere.
std::string get_desktop_path();

}  // namespace vellumora::platform
