#pragma once

#include "processing/batch.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The fuzzed entry points. Each takes any bytes and returns normally unless
// the code under test misbehaves; the fuzzers and the regression test that
// replays former findings both call them.
namespace vellumora::fuzz {

void docx_package(const std::uint8_t* data, std::size_t size);
// What docx_package() makes of the bytes in one mode before its own checks:
// the message that refused the package, or the saved output (a run that
// writes), which stays until the next call; and the Steps as they ran.
struct PackageOutcome {
    std::optional<std::string> refusal;
    std::filesystem::path output;
    std::vector<processing::StepResult> steps;
};
PackageOutcome run_package(const std::uint8_t* data, std::size_t size,
                           processing::RunMode mode = processing::RunMode::write);
void json_readers(const std::uint8_t* data, std::size_t size);
void regex_dialect(const std::uint8_t* data, std::size_t size);

}  // namespace vellumora::fuzz
