#include "docx/run_text.h"

#include "docx/wml.h"

#include <libxml/tree.h>

#include <cstdint>
#include <vector>

namespace vellumora::docx {
namespace {

bool is_text_element(const xmlNode* node)
{
    return wml::is(node, "t") || wml::is(node, "tab") || wml::is(node, "br") || wml::is(node, "cr");
}

void append_utf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool allowed_in_xml(std::uint32_t code)
{
    return code == '\t' || code == '\n' || code == '\r' || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Decodes one UTF-8 sequence at `at`; malformed input yields U+FFFD and
// consumes one byte.
std::uint32_t decode(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        ++at;
        return 0xFFFD;
    }
    if (at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return 0xFFFD;
    }
    at += length;
    return code;
}

std::string xml_safe(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::uint32_t code = decode(text, at);
        if (allowed_in_xml(code)) {
            append_utf8(out, code);
        }
    }
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void append_run_text(const xmlNode* run, std::string& out)
{
    for (const xmlNode* child = run->children; child != nullptr; child = child->next) {
        if (wml::is(child, "t")) {
            for (const xmlNode* text = child->children; text != nullptr; text = text->next) {
                if ((text->type == XML_TEXT_NODE || text->type == XML_CDATA_SECTION_NODE) &&
                    text->content != nullptr) {
                    out += reinterpret_cast<const char*>(text->content);
                }
            }
        } else if (wml::is(child, "tab")) {
            out += '\t';
        } else if (wml::is(child, "br") || wml::is(child, "cr")) {
            out += '\n';
        }
    }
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
    xmlNode* anchor = old.empty() ? nullptr : old.front();
    const auto place = [&](xmlNode* element) {
        if (anchor != nullptr) {
            xmlAddPrevSibling(anchor, element);
        } else {
            xmlAddChild(run, element);
        }
    };

    const std::string safe = xml_safe(text);
    std::string chunk;
    const auto flush = [&] {
        if (chunk.empty()) {
            return;
        }
        xmlNode* element = wml::new_element(run, "t");
        xmlNodeAddContentLen(element, reinterpret_cast<const xmlChar*>(chunk.data()),
                             static_cast<int>(chunk.size()));
        if (is_blank(chunk.front()) || is_blank(chunk.back())) {
            xmlNodeSetSpacePreserve(element, 1);
        }
        place(element);
        chunk.clear();
    };
    for (std::size_t i = 0; i < safe.size(); ++i) {
        const char c = safe[i];
        if (c == '\t' || c == '\n' || c == '\r') {
            flush();
            place(wml::new_element(run, c == '\t' ? "tab" : "br"));
            // CR LF is one line break.
            if (c == '\r' && i + 1 < safe.size() && safe[i + 1] == '\n') {
                ++i;
            }
        } else {
            chunk += c;
        }
    }
    flush();

    for (xmlNode* element : old) {
        xmlUnlinkNode(element);
        xmlFreeNode(element);
    }
    wml::mark_changed(run);
}

}  // namespace vellumora::docx
