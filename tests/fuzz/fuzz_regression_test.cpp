#include "fuzz_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vellumora::fuzz {
namespace {

// Every input a fuzzer once failed on, replayed through the same entry point;
// a relapse crashes or trips a sanitizer here.
TEST(FuzzRegressions, FormerFindingsPass)
{
    struct Target {
        const char* folder;
        void (*run)(const std::uint8_t*, std::size_t);
    };
    const Target targets[] = {
        {"docx_package", docx_package},
        {"json_readers", json_readers},
        {"regex_dialect", regex_dialect},
    };
    for (const Target& target : targets) {
        const std::filesystem::path folder =
            std::filesystem::path(VELLUMORA_FUZZ_REGRESSIONS) / target.folder;
        if (!std::filesystem::exists(folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
    }
}

}  // namespace
}  // namespace vellumora::fuzz
