/*
 * Joins fixed file names to the configuration directory, without touching the disk.
 */
#include "model/config_files.h"

namespace vellumora::model {

ConfigFiles config_files(const std::filesystem::path& config_dir)
{
    ConfigFiles files{{}, config_dir / "history_steps.json", config_dir / "folder_config.json"};
    // Each slot's index is its kind's numeric value, as rule_library() expects.
    for (std::size_t kind = 0; kind < rule_kind_count; ++kind) {
        files.rule_libraries[kind] =
            config_dir / rule_kind_info(static_cast<RuleKind>(kind)).file_name;
    }
    return files;
}

}  // namespace vellumora::model
