/*
 * Gives tests their own temporary folders, whole-file reads and writes, and the folder of shared
 * material.
 */
#include "support/temp_dir.h"

#include "platform/environment.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vellumora::testing {

TempDir::TempDir()
{
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("vellumora-test-" + std::to_string(random()));
        // False means the name is already taken, so a new one is tried; the destructor thus
        // deletes only a folder this object created. Other failures throw at once.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // The error code keeps both calls from throwing out of a destructor, which would end the
    // program.
    std::error_code ignored;
    // A test may have made the folder read-only, which would block removing its contents.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string read_bytes(const std::filesystem::path& file)
{
    // Binary mode prevents newline translation on Windows.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::filesystem::path shared_dir()
{
    if (auto overridden = platform::environment_path("VELLUMORA_SHARED_DIR")) {
        return *overridden;
    }
    const std::filesystem::path built_in = platform::path_from_utf8(VELLUMORA_SHARED_DIR);
    // canonical throws for a missing path, so it runs only once the folder is known to exist.
    std::error_code ignored;
    return std::filesystem::is_directory(built_in, ignored) ? std::filesystem::canonical(built_in)
                                                            : std::filesystem::path();
}

}  // namespace vellumora::testing
