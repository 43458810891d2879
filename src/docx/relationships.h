#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::docx {

// The relationships part of `part_name` ("" for the package itself):
// "word/document.xml" -> "word/_rels/document.xml.rels".
std::string relationships_part_of(std::string_view part_name);

// A part a relationship leads to: `kind` is the position of its type in the
// kinds asked for, `name` its package name.
struct RelatedPart {
    std::size_t kind;
    std::string name;
};

// The internal targets of the relationships in the relationships part
// `rels_xml` whose type is one of `kinds` ("officeDocument", "styles",
// "header") in its transitional or strict form, in the part's order. Relative
// targets resolve against the folder of `source_part`, absolute ones
// ("/word/x.xml") against the package root. Throws vellumora::Error for a
// malformed part.
std::vector<RelatedPart> find_related_parts(std::string rels_name, std::string rels_xml,
                                            std::string_view source_part,
                                            std::initializer_list<std::string_view> kinds);

// The first of `parts` of the kind at `kind`, as Word takes a single part.
std::optional<std::string> first_related(const std::vector<RelatedPart>& parts, std::size_t kind);

}  // namespace vellumora::docx
