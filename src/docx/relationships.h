#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumora::docx {

// The relationships part of `part_name` ("" for the package itself):
// "word/document.xml" -> "word/_rels/document.xml.rels".
std::string relationships_part_of(std::string_view part_name);

// The package name of the internal target of the first relationship in the
// relationships part `rels_xml` whose type is `kind` ("officeDocument",
// "styles") in its transitional or strict form. Relative targets resolve
// against the folder of `source_part`, absolute ones ("/word/x.xml") against
// the package root. Throws vellumora::Error for a malformed part.
std::optional<std::string> find_related_part(std::string_view rels_name, std::string_view rels_xml,
                                             std::string_view source_part, std::string_view kind);

}  // namespace vellumora::docx
