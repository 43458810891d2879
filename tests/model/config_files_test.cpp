/*
 * Pins where the configuration lives: config_files takes a folder and yields six paths directly
 * inside it, four rule libraries chosen by RuleKind and two single files. Renaming one would make
 * data already saved under the old name unreachable.
 */
#include "model/config_files.h"

#include <gtest/gtest.h>

namespace vellumora::model {
namespace {

TEST(ConfigFiles, SixFilesInsideTheConfigurationFolder)
{
    const std::filesystem::path dir = "配置";
    const ConfigFiles files = config_files(dir);
    EXPECT_EQ(files.rule_library(RuleKind::heading), dir / "heading_regex_config.json");
    EXPECT_EQ(files.rule_library(RuleKind::replace), dir / "replace_regex_config.json");
    EXPECT_EQ(files.rule_library(RuleKind::filename), dir / "regex_config.json");
    EXPECT_EQ(files.rule_library(RuleKind::string_style), dir / "string_style_regex_config.json");
    EXPECT_EQ(files.history_steps_file, dir / "history_steps.json");
    EXPECT_EQ(files.folder_config_file, dir / "folder_config.json");
}

}  // namespace
}  // namespace vellumora::model
