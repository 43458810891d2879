#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vellumora::fuzz {

// What libxml2, a conforming parser, finds wrong with `xml` as
// namespace-aware XML: a fatal error or a namespace error (a name that is not
// a QName, a prefix bound to nothing, an attribute twice). std::nullopt when
// it is well-formed.
std::optional<std::string> xml_fault(std::string_view xml);

// The first fault in an XML part (.xml, .rels) of the package `output` whose
// bytes differ from the same part of `input`: parts copied as they were are
// the input's business. std::nullopt when there is none.
std::optional<std::string> rewritten_part_fault(const std::filesystem::path& input,
                                                const std::filesystem::path& output);

// Two entry names of the package `output` that no file system unpacks side
// by side, one naming the folder of the other ("word" beside
// "word/document.xml"); std::nullopt when there are none. (Names twice the
// reader refuses already.)
std::optional<std::string> entry_name_fault(const std::filesystem::path& output);

}  // namespace vellumora::fuzz
