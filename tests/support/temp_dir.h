#pragma once

#include "platform/paths.h"

#include <filesystem>
#include <string>

namespace vellumora::testing {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // `name` is UTF-8 and may hold folders ("in/报告.docx"): a narrow string
    // would pass through the ANSI code page on Windows.
    std::filesystem::path operator/(const std::string& name) const
    {
        return path_ / platform::path_from_utf8(name);
    }

private:
    std::filesystem::path path_;
};

std::string read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, const std::string& bytes);

// The folder of shared test material (corpus, regex cases), or an empty path
// when it is not present; VELLUMORA_SHARED_DIR in the environment wins.
std::filesystem::path shared_dir();

}  // namespace vellumora::testing
