#pragma once

#include <filesystem>
#include <string_view>

namespace vellumora::fuzz {

// A folder of this process for the files a target writes; emptied on each
// call of fresh().
class ScratchDir {
public:
    explicit ScratchDir(std::string_view name);
    const std::filesystem::path& fresh();

private:
    std::filesystem::path path_;
};

}  // namespace vellumora::fuzz
