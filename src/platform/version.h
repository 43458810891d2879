#pragma once

#include <string_view>

namespace vellumora::platform {

// The program's version, set once by project() in the top CMakeLists.txt.
std::string_view program_version();

}  // namespace vellumora::platform
