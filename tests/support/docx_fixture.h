#pragma once

#include "docx/document.h"
#include "docx/package/package_reader.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::testing {

// The WordprocessingML namespace as transitional documents use it.
inline constexpr std::string_view wml_namespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A styles part with "Normal" (the default paragraph style, id Normal),
// Heading 1 to Heading 3 (ids Heading1..Heading3, stored in Word's lower-case
// form "heading 1"), Title and the default character style.
std::string standard_styles_xml();

// A numbering part with one list, numId 1: decimal labels "%1." from 1
// at level 0.
std::string decimal_numbering_xml();

// A complete document part whose w:body holds `body_xml`; the prefix w is
// bound to the transitional namespace.
std::string document_xml(std::string_view body_xml);

// A part of another story: `relationship` is the last segment of its
// relationship type ("header", "footer", "footnotes", "endnotes",
// "comments"), `name` its name under word/, `xml` its content. The main
// part refers to the n-th such part (from 1) by the id "rIdS{n}".
struct StoryPart {
    std::string relationship;
    std::string name;
    std::string xml;
};

// A part of another story whose root `root` (hdr, footnotes...) holds
// `content`, with the prefixes w, r, mc, wp, a, wps, v and w10 bound.
std::string story_xml(std::string_view root, std::string_view content);

// Writes a minimal valid .docx: content types, package relationships, the
// main part word/document.xml with `body_xml` as the children of w:body, and,
// unless `styles_xml` is std::nullopt, word/styles.xml related from the main
// part; likewise word/numbering.xml with `numbering_xml` when given, and
// the parts of other stories.
void write_docx(const std::filesystem::path& path, std::string_view body_xml,
                const std::optional<std::string>& styles_xml = standard_styles_xml(),
                const std::optional<std::string>& numbering_xml = std::nullopt,
                const std::vector<StoryPart>& stories = {});

// Opens a document against one budget of the default limit that every
// test shares.
docx::Document open_document(const std::filesystem::path& path,
                             docx::Document::Contents contents = docx::Document::Contents::parsed);

// The stored (compressed) bytes of one entry as they stand in the archive.
std::string stored_bytes(const docx::PackageReader& package, std::size_t index);

// The inflated content of one entry of a saved package; throws when missing.
std::string read_part(const std::filesystem::path& docx, std::string_view part_name);

}  // namespace vellumora::testing
