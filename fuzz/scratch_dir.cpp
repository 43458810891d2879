/*
 * Builds the folder's path from the system's temporary directory, a label and the process id;
 * nothing exists on disk before the first fresh().
 */
#include "scratch_dir.h"

#include <unistd.h>
#include <string>

namespace vellumora::fuzz {

ScratchDir::ScratchDir(std::string_view name)
    : path_(std::filesystem::temp_directory_path() /
            ("vellumora-fuzz-" + std::string(name) + "-" + std::to_string(::getpid())))
{
}

const std::filesystem::path& ScratchDir::fresh()
{
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    return path_;
}

}  // namespace vellumora::fuzz
