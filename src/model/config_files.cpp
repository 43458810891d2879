#include "model/config_files.h"

#include "model/rule_library.h"

namespace vellumora::model {
namespace {

std::filesystem::path library_file(const std::filesystem::path& config_dir, RuleKind kind)
{
    return config_dir / rule_kind_info(kind).file_name;
}

}  // namespace

ConfigFiles config_files(const std::filesystem::path& config_dir)
{
    return ConfigFiles{library_file(config_dir, RuleKind::heading),
                       library_file(config_dir, RuleKind::replace),
                       library_file(config_dir, RuleKind::filename),
                       library_file(config_dir, RuleKind::string_style),
                       config_dir / "history_steps.json",
                       config_dir / "folder_config.json"};
}

}  // namespace vellumora::model
