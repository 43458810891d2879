#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vellumora::fuzz {

// What libxml2, a conforming parser, finds wrong with `xml` as
// namespace-aware XML: a fatal error, a prefix bound to nothing or an
// attribute twice. std::nullopt when it is well-formed.
std::optional<std::string> xml_fault(std::string_view xml);

// The first fault in an XML part (.xml, .rels) of the package `output` whose
// bytes differ from the same part of `input`: parts copied as they were are
// the input's business. std::nullopt when there is none.
std::optional<std::string> rewritten_part_fault(const std::filesystem::path& input,
                                                const std::filesystem::path& output);

}  // namespace vellumora::fuzz
