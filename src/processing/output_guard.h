#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vellumora::processing {

// Keeps a run from writing over its own input documents: an output that is a
// document's own input (however the path is spelled, also through a link), or
// any other document of the same run, is refused before anything is written.
class OutputGuard {
public:
    explicit OutputGuard(const std::vector<std::string>& inputs);
    // Throws vellumora::Error.
    void check(const std::filesystem::path& input, const std::filesystem::path& output) const;

private:
    std::set<std::filesystem::path> inputs_;
};

}  // namespace vellumora::processing
