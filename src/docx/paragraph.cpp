/*
 * Reads and edits one paragraph element directly in the XML tree: its runs, its style reference
 * and its text. Nothing is cached here, so each call sees the tree as it stands. Style names come
 * from the owning document, while text edits go through the run helpers.
 */
#include "docx/document.h"
#include "docx/run_text.h"
#include "docx/xml/wml.h"

namespace vellumora::docx {

std::vector<Run> Paragraph::runs() const
{
    std::vector<Run> found;
    // Only direct children count; a run inside a hyperlink element is not listed.
    for (Node run = wml::first_child(node_, "r"); run; run = wml::next_sibling(run, "r")) {
        found.emplace_back(run);
    }
    return found;
}

std::string Paragraph::style_name() const
{
    if (const Node properties = wml::first_child(node_, "pPr")) {
        if (const Node style = wml::first_child(properties, "pStyle")) {
            // Word shows an unknown style reference as the default style.
            std::string name = document_->style_name_of(wml::attribute(style, "val").value_or(""));
            if (!name.empty()) {
                return name;
            }
        }
    }
    return document_->default_paragraph_style_name();
}

void Paragraph::set_style(const Style& style)
{
    const std::string id = style.id();
    // Checked before any element is created, so a refused style leaves the paragraph as it was.
    if (id.empty()) {
        throw Error("样式没有标识，无法应用");
    }
    const Node properties = wml::first_child_or_prepend(node_, "pPr");
    // The schema wants w:pPr first in the paragraph and w:pStyle first in w:pPr, hence prepending
    // both.
    wml::set_attribute(wml::first_child_or_prepend(properties, "pStyle"), "val", id);
    wml::mark_changed(node_);
}

void Paragraph::remove_run(const Run& run)
{
    const Node node = run.node();
    if (node.parent() != node_) {
        throw Error("要删除的文本段不属于该段落");
    }
    // A run that also holds, say, a drawing loses its text but stays in place.
    if (!holds_only_text(node)) {
        replace_run_text(node, "");
        return;
    }
    wml::remove(node);
}

Run Paragraph::append_run(std::string_view text)
{
    Run added(wml::append_child(node_, "r"));
    added.set_text(text);
    return added;
}

}  // namespace vellumora::docx
