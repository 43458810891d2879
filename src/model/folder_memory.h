#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vellumora::model {

struct FolderMemory {
    std::string last_open_folder;
    std::string last_output_folder;
};

struct FolderMemoryRead {
    FolderMemory folders;
    std::optional<std::string> error;  // why the file could not be used
};

// Reads "folder_config.json"; missing members, a damaged file and folders
// that no longer exist fall back to the Desktop path.
FolderMemoryRead load_folder_config(const std::filesystem::path& file);

// Writes the two members with indentation unit 2. On failure the previous
// file stays intact and the error is returned.
std::optional<std::string> save_folder_config(const std::filesystem::path& file,
                                              const FolderMemory& folders);

}  // namespace vellumora::model
