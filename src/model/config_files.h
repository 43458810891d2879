#pragma once

#include <filesystem>

namespace vellumora::model {

// The six files of the configuration directory. Nothing is created here;
// each file comes with its first write.
struct ConfigFiles {
    std::filesystem::path config_file;  // heading rule library
    std::filesystem::path replace_config_file;
    std::filesystem::path filename_config_file;
    std::filesystem::path string_style_config_file;
    std::filesystem::path history_steps_file;
    std::filesystem::path folder_config_file;
};

ConfigFiles config_files(const std::filesystem::path& config_dir);

}  // namespace vellumora::model
