#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::docx {

// The relationships part of `part_name` ("" for the package itself):
// "word/document.xml" -> "word/_rels/document.xml.rels".
std::string relationships_part_of(std::string_view part_name);

// For each of `kinds` ("officeDocument", "styles"), the package name of the
// internal target of the first relationship in the relationships part
// `rels_xml` whose type is that kind in its transitional or strict form; the
// part is parsed once. Relative targets resolve against the folder of
// `source_part`, absolute ones ("/word/x.xml") against the package root.
// Throws vellumora::Error for a malformed part.
std::vector<std::optional<std::string>> find_related_parts(
    std::string rels_name, std::string rels_xml, std::string_view source_part,
    std::initializer_list<std::string_view> kinds);

}  // namespace vellumora::docx
