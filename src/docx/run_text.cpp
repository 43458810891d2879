#include "docx/run_text.h"

#include "docx/wml.h"
#include "docx/xml_chars.h"

#include <libxml/tree.h>

#include <vector>

namespace vellumora::docx {
namespace {

bool is_text_element(const xmlNode* node)
{
    return wml::is(node, "t") || wml::is(node, "tab") || wml::is(node, "br") || wml::is(node, "cr");
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool needs_space_preserve(std::string_view text)
{
    return !text.empty() && (is_blank(text.front()) || is_blank(text.back()));
}

void append_text_content(const xmlNode* element, std::string& out)
{
    for (const xmlNode* text = element->children; text != nullptr; text = text->next) {
        if ((text->type == XML_TEXT_NODE || text->type == XML_CDATA_SECTION_NODE) &&
            text->content != nullptr) {
            out += reinterpret_cast<const char*>(text->content);
        }
    }
}

void append_run_text(const xmlNode* run, std::string& out)
{
    for (const xmlNode* child = run->children; child != nullptr; child = child->next) {
        if (wml::is(child, "t")) {
            append_text_content(child, out);
        } else if (wml::is(child, "tab")) {
            out += '\t';
        } else if (wml::is(child, "br") || wml::is(child, "cr")) {
            out += '\n';
        }
    }
}

void insert_run_text(xmlNode* run, xmlNode* before, std::string_view text)
{
    const auto place = [&](xmlNode* element) {
        if (before != nullptr) {
            xmlAddPrevSibling(before, element);
        } else {
            xmlAddChild(run, element);
        }
    };

    std::string repaired;
    const std::string_view safe = xml_safe(text, repaired);
    std::size_t chunk_start = 0;
    const auto flush = [&](std::size_t end) {
        if (end == chunk_start) {
            return;
        }
        const std::string_view chunk = safe.substr(chunk_start, end - chunk_start);
        xmlNode* element = wml::new_element(run, "t");
        xmlNodeAddContentLen(element, reinterpret_cast<const xmlChar*>(chunk.data()),
                             static_cast<int>(chunk.size()));
        if (needs_space_preserve(chunk)) {
            xmlNodeSetSpacePreserve(element, 1);
        }
        place(element);
    };
    for (std::size_t i = 0; i < safe.size(); ++i) {
        const char c = safe[i];
        if (c == '\t' || c == '\n' || c == '\r') {
            flush(i);
            place(wml::new_element(run, c == '\t' ? "tab" : "br"));
            // CR LF is one line break.
            if (c == '\r' && i + 1 < safe.size() && safe[i + 1] == '\n') {
                ++i;
            }
            chunk_start = i + 1;
        }
    }
    flush(safe.size());
    wml::mark_changed(run);
}

void replace_run_text(xmlNode* run, std::string_view text)
{
    std::vector<xmlNode*> old;
    for (xmlNode* child = run->children; child != nullptr; child = child->next) {
        if (is_text_element(child)) {
            old.push_back(child);
        }
    }
    // New elements go where the old text stood: before its first element, or
    // at the end of the run.
    insert_run_text(run, old.empty() ? nullptr : old.front(), text);
    for (xmlNode* element : old) {
        xmlUnlinkNode(element);
        xmlFreeNode(element);
    }
}

bool holds_only_text(const xmlNode* run)
{
    for (const xmlNode* child = run->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && !is_text_element(child) && !wml::is(child, "rPr")) {
            return false;
        }
    }
    return true;
}

}  // namespace vellumora::docx
