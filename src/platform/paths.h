#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vellumora::platform {

// Paths cross the core as UTF-8 text; these two convert at the file-system
// boundary so that Chinese folder names work on every platform. Both throw
// vellumora::Error for text that cannot be converted: bytes that are not
// UTF-8 (a path in a legacy code page), or on Windows a name holding half of
// a UTF-16 pair.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

// Makes sure a folder stands at `folder`, creating it with its missing
// parents. Nothing when it does; otherwise why not.
std::optional<std::string> create_folder(const std::filesystem::path& folder);

}  // namespace vellumora::platform
