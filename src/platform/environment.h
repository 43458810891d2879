#pragma once

#include <filesystem>
#include <optional>

namespace vellumora::platform {

// A path held in an environment variable; nothing when it is unset or empty.
// Read through the wide-character API on Windows, so Chinese folder names
// arrive intact.
std::optional<std::filesystem::path> environment_path(const char* name);

}  // namespace vellumora::platform
