#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The fuzzed entry points. Each takes any bytes and returns normally unless
// the code under test misbehaves; the fuzzers and the regression test that
// replays former findings both call them.
namespace vellumora::fuzz {

void docx_package(const std::uint8_t* data, std::size_t size);
// What docx_package() makes of the bytes before its own checks: the message
// that refused the package, or the saved output, which stays until the next
// call.
struct PackageOutcome {
    std::optional<std::string> refusal;
    std::filesystem::path output;
};
PackageOutcome run_package(const std::uint8_t* data, std::size_t size);
void json_readers(const std::uint8_t* data, std::size_t size);
void regex_dialect(const std::uint8_t* data, std::size_t size);

}  // namespace vellumora::fuzz
