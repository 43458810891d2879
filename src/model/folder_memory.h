#pragma once

#include <filesystem>
#include <string>

namespace vellumora::model {

struct FolderMemory {
    std::string last_open_folder;
    std::string last_output_folder;
};

// Reads "folder_config.json"; missing members, a damaged file and folders
// that no longer exist fall back to the Desktop path. Problems go to standard
// output as "加载文件夹配置时出错: {error}".
FolderMemory load_folder_config(const std::filesystem::path& file);

// Writes the two members with indentation unit 2. A failure prints
// "保存文件夹配置时出错: {error}" and leaves the previous file intact.
void save_folder_config(const std::filesystem::path& file, const FolderMemory& folders);

}  // namespace vellumora::model
