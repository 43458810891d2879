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

// Whether the bytes are pushed to the disk before the rename. Without it a
// power failure right after the rename can leave the target empty or partial,
// so files that are the only copy of their content (the configuration) sync;
// a file that can be made again from its inputs (a processed document) need
// not pay for it.
enum class Sync { to_disk, skip };

// Writes `content` to a temporary file beside `target`, flushes it and
// renames it into place. A failed write leaves the old `target` intact and
// removes the temporary file. Throws vellumora::Error.
void write_file_atomically(const std::filesystem::path& target, std::string_view content,
                           Sync sync = Sync::to_disk);

}  // namespace vellumora::platform
