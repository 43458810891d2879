#include "model/config_files.h"

#include <gtest/gtest.h>

namespace vellumora::model {
namespace {

TEST(ConfigFiles, SixFilesInsideTheConfigurationFolder)
{
    const std::filesystem::path dir = "配置";
    const ConfigFiles files = config_files(dir);
    EXPECT_EQ(files.config_file, dir / "heading_regex_config.json");
    EXPECT_EQ(files.replace_config_file, dir / "replace_regex_config.json");
    EXPECT_EQ(files.filename_config_file, dir / "regex_config.json");
    EXPECT_EQ(files.string_style_config_file, dir / "string_style_regex_config.json");
    EXPECT_EQ(files.history_steps_file, dir / "history_steps.json");
    EXPECT_EQ(files.folder_config_file, dir / "folder_config.json");
}

}  // namespace
}  // namespace vellumora::model
