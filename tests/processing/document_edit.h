#pragma once

#include "docx/document.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellumora::testing {

// A body paragraph with one run; `style` is a style id, `run_properties` the
// content of w:rPr.
inline std::string paragraph(std::string_view text, std::string_view style = {},
                             std::string_view run_properties = {})
{
    std::string xml = "<w:p>";
    if (!style.empty()) {
        xml += "<w:pPr><w:pStyle w:val=\"" + std::string(style) + "\"/></w:pPr>";
    }
    xml += "<w:r>";
    if (!run_properties.empty()) {
        xml += "<w:rPr>" + std::string(run_properties) + "</w:rPr>";
    }
    xml += "<w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r></w:p>";
    return xml;
}

struct EditedParts {
    std::string document;
    std::string styles;
};

// Writes a document with `body_xml`, opens it, lets `edit` change it, saves it
// and returns the saved main and styles parts.
template <typename Edit>
EditedParts edit_document(std::string_view body_xml, Edit edit,
                          const std::optional<std::string>& styles = standard_styles_xml())
{
    TempDir dir;
    write_docx(dir / "in.docx", body_xml, styles);
    docx::Document doc = testing::open_document(dir / "in.docx");
    edit(doc);
    doc.save(dir / "out.docx");
    EditedParts parts;
    parts.document = read_part(dir / "out.docx", "word/document.xml");
    if (styles) {
        parts.styles = read_part(dir / "out.docx", "word/styles.xml");
    }
    return parts;
}

}  // namespace vellumora::testing
