/*
 * Lists section properties in document order: those inside the body's direct paragraphs, each
 * ending a section, then the body's own w:sectPr for the last section. Without a body the list is
 * empty, even when adding is requested.
 */
#include "docx/document.h"
#include "docx/xml/wml.h"

namespace vellumora::docx {

std::vector<Node> Document::sections(bool add_missing_final)
{
    std::vector<Node> found;
    const Node body_node = body();
    if (!body_node) {
        return found;
    }
    Node final_section;
    for (Node child = body_node.first(); child; child = child.next()) {
        if (wml::is(child, "p")) {
            if (Node properties = wml::first_child(wml::first_child(child, "pPr"), "sectPr")) {
                found.push_back(properties);
            }
        } else if (wml::is(child, "sectPr")) {
            final_section = child;
        }
    }
    if (!final_section && add_missing_final) {
        // Appended because the schema puts this element last in the body. Only this branch changes
        // the document.
        final_section = wml::append_child(body_node, "sectPr");
        wml::mark_changed(final_section);
    }
    if (final_section) {
        found.push_back(final_section);
    }
    return found;
}

}  // namespace vellumora::docx
