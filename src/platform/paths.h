#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vellumora::platform {

// Paths cross the core as UTF-8 text; these two convert at the file-system
// boundary so that Chinese folder names work on every platform.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace vellumora::platform
