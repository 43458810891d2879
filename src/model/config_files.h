#pragma once

#include "model/rule_library.h"

#include <array>
#include <filesystem>

namespace vellumora::model {

// The six files of the configuration directory. Nothing is created here;
// each file comes with its first write.
struct ConfigFiles {
    // The rule library of each kind, in the order of RuleKind.
    std::array<std::filesystem::path, rule_kind_count> rule_libraries;
    std::filesystem::path history_steps_file;
    std::filesystem::path folder_config_file;

    const std::filesystem::path& rule_library(RuleKind kind) const
    {
        return rule_libraries[static_cast<std::size_t>(kind)];
    }
};

ConfigFiles config_files(const std::filesystem::path& config_dir);

}  // namespace vellumora::model
