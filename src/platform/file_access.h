#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vellumora::platform {

// Why a file cannot be opened for reading, in the user's words: "不存在",
// "是文件夹", "无权限读取" or the system's description.
std::string unreadable_reason(const std::filesystem::path& file);

// Makes sure files can be created in `folder`, creating it with its missing
// parents. Nothing when they can; otherwise why not ("没有写入权限" and the
// like), found by creating and removing a file there, the one test that
// holds for every file system and access list.
std::optional<std::string> unwritable_folder_reason(const std::filesystem::path& folder);

}  // namespace vellumora::platform
