#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vellumora::fuzz {

// The first deflated entry of the package `output` that zlib and libdeflate
// do not both inflate, to the same bytes, of the size and CRC-32 its header
// gives; std::nullopt when there is none. Entries copied from `input` as
// they were stored are the input's business.
std::optional<std::string> deflated_entry_fault(const std::filesystem::path& input,
                                                const std::filesystem::path& output);

}  // namespace vellumora::fuzz
