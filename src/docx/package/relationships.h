#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::docx {

class XmlPart;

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
// ("/word/x.xml") against the package root; a target that names a folder
// ("", "media/") leads to no part and is left out. Throws vellumora::Error
// for a malformed part.
std::vector<RelatedPart> find_related_parts(std::string rels_name, std::string rels_xml,
                                            std::string_view source_part,
                                            std::initializer_list<std::string_view> kinds);

// The first of `parts` of the kind at `kind`, as Word takes a single part.
std::optional<std::string> first_related(const std::vector<RelatedPart>& parts, std::size_t kind);

inline constexpr std::string_view relationships_content_type =
    "application/vnd.openxmlformats-package.relationships+xml";

// A relationships part that holds no relationship yet.
std::string empty_relationships_xml();

// The relationship type of `kind` ("styles") in the form strict documents
// use, or the transitional one.
std::string relationship_type(std::string_view kind, bool strict);

// Adds to the relationships part `rels` a relationship of `type` to the
// internal `target`, under an Id the part does not use yet.
void add_relationship(XmlPart& rels, std::string_view type, std::string_view target);

}  // namespace vellumora::docx
