#pragma once

#include <filesystem>
#include <string_view>

namespace vellumora::platform {

// A fresh, unused path in the same folder as `target`, so that a later
// rename onto `target` stays on one file system.
std::filesystem::path temporary_path_beside(const std::filesystem::path& target);

// Renames `temporary` onto `target`, replacing an existing file (also on
// Windows). Throws vellumora::Error; on failure `target` is untouched.
void replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Writes `content` to a temporary file beside `target`, flushes it and
// renames it into place. A failed write leaves the old `target` intact and
// removes the temporary file. Throws vellumora::Error.
void write_file_atomically(const std::filesystem::path& target, std::string_view content);

}  // namespace vellumora::platform
