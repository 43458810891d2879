#include "docx/child_order.h"
#include "docx/document.h"
#include "docx/numbering.h"
#include "docx/run_text.h"
#include "docx/wml.h"
#include "docx/xml_part.h"

#include <libxml/tree.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vellumora::docx {
namespace {

bool named(const xmlNode* node, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (wml::is(node, name)) {
            return true;
        }
    }
    return false;
}

void remove(xmlNode* node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

// Copies the WordprocessingML attributes of `from` (in another part, maybe)
// onto `to`.
void copy_attributes(const xmlNode* from, xmlNode* to)
{
    const std::string& uri = XmlPart::of(from).ns_uri();
    for (const xmlAttr* attribute = from->properties; attribute != nullptr;
         attribute = attribute->next) {
        if (attribute->ns == nullptr ||
            std::strcmp(reinterpret_cast<const char*>(attribute->ns->href), uri.c_str()) != 0) {
            continue;
        }
        const char* name = reinterpret_cast<const char*>(attribute->name);
        if (auto value = wml::attribute(from, name)) {
            wml::set_attribute(to, name, *value);
        }
    }
}

// Lays the WordprocessingML children of `from` over `properties`: fonts merge
// attribute by attribute (a level often only adds a w:hint), every other
// property is replaced whole. Revision marks are no run properties. The font
// and size of a level with a picture bullet are those of a glyph the picture
// replaced; its "•" takes the paragraph's, so that the line keeps its height.
void lay_over(xmlNode* properties, const xmlNode* from, bool picture_bullet)
{
    for (const xmlNode* child = from != nullptr ? from->children : nullptr; child != nullptr;
         child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !wml::in_part_namespace(child) ||
            named(child, {"ins", "del", "moveFrom", "moveTo", "rPrChange"}) ||
            (picture_bullet && named(child, {"rFonts", "sz", "szCs"}))) {
            continue;
        }
        const char* name = reinterpret_cast<const char*>(child->name);
        if (xmlNode* existing = wml::first_child(properties, name);
            existing && !wml::is(child, "rFonts")) {
            remove(existing);
        }
        copy_attributes(child, run_properties_order().child(properties, name));
    }
}

// The label's run properties: those of the paragraph mark, which Word gives
// the number, with the list level's on top.
void format_label(xmlNode* run, xmlNode* paragraph_properties, const NumberingLabel& label)
{
    xmlNode* properties = wml::new_element(run, "rPr");
    xmlAddChild(run, properties);
    lay_over(properties, wml::first_child(paragraph_properties, "rPr"), false);
    lay_over(properties, label.level ? wml::first_child(label.level, "rPr") : nullptr,
             label.picture_bullet);
    if (properties->children == nullptr) {
        remove(properties);
    }
}

std::optional<long long> twips(const xmlNode* tab)
{
    const auto text = wml::attribute(tab, "pos");
    long long value = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

void add_tab_stop(xmlNode* properties, const NumberingLabel::TabStop& stop)
{
    xmlNode* tabs = paragraph_properties_order().child(properties, "tabs");
    long long position = 0;
    std::from_chars(stop.position.data(), stop.position.data() + stop.position.size(), position);
    xmlNode* after = nullptr;
    for (xmlNode* tab = wml::first_child(tabs, "tab"); tab != nullptr;
         tab = wml::next_sibling(tab, "tab")) {
        const auto at = twips(tab);
        if (at == position) {
            return;
        }
        if (at && *at > position && after == nullptr) {
            after = tab;
        }
    }
    xmlNode* tab = wml::new_element(tabs, "tab");
    wml::set_attribute(tab, "val", stop.alignment);
    if (!stop.leader.empty()) {
        wml::set_attribute(tab, "leader", stop.leader);
    }
    wml::set_attribute(tab, "pos", stop.position);
    if (after != nullptr) {
        xmlAddPrevSibling(after, tab);
    } else {
        xmlAddChild(tabs, tab);
    }
}

// A symbol font's glyphs sit at U+F000 to U+F0FF. Held as text, they would
// show as boxes once a later step gives the run another font; w:sym carries
// its own font, as Word writes such characters.
bool is_symbol_character(std::string_view text, std::size_t at)
{
    return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xEF &&
           (static_cast<unsigned char>(text[at + 1]) & 0xFC) == 0x80;
}

std::string symbol_code(std::string_view text, std::size_t at)
{
    const unsigned code = 0xF000 | ((static_cast<unsigned char>(text[at + 1]) & 0x03) << 6) |
                          (static_cast<unsigned char>(text[at + 2]) & 0x3F);
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", code);
    return hex;
}

// The label's text, with its symbol-font characters as w:sym when the run
// names the font they come from.
void write_label_text(xmlNode* run, std::string_view text)
{
    const xmlNode* properties = wml::first_child(run, "rPr");
    const xmlNode* fonts = properties ? wml::first_child(properties, "rFonts") : nullptr;
    std::optional<std::string> font;
    if (fonts != nullptr) {
        font = wml::attribute(fonts, "ascii");
        if (!font) {
            font = wml::attribute(fonts, "hAnsi");
        }
    }
    std::size_t plain = 0;
    for (std::size_t at = 0; font && at < text.size(); ++at) {
        if (!is_symbol_character(text, at)) {
            continue;
        }
        insert_run_text(run, nullptr, text.substr(plain, at - plain));
        xmlNode* symbol = wml::new_element(run, "sym");
        xmlAddChild(run, symbol);
        wml::set_attribute(symbol, "font", *font);
        wml::set_attribute(symbol, "char", symbol_code(text, at));
        at += 2;
        plain = at + 1;
    }
    insert_run_text(run, nullptr, text.substr(plain));
}

}  // namespace

void write_label_as_text(Paragraph& paragraph, const NumberingLabel& label)
{
    xmlNode* node = paragraph.node();
    xmlNode* properties = wml::first_child_or_prepend(node, "pPr");
    const ChildOrder& order = paragraph_properties_order();

    std::string text = label.leading_tab ? "\t" + label.text : label.text;
    if (label.suffix == NumberingLabel::Suffix::tab) {
        text += '\t';
    } else if (label.suffix == NumberingLabel::Suffix::space) {
        text += ' ';
    }
    if (!text.empty()) {
        xmlNode* run = wml::new_element(node, "r");
        xmlAddNextSibling(properties, run);
        format_label(run, properties, label);
        write_label_text(run, text);
    }

    xmlNode* numbering = wml::first_child(properties, "numPr");
    if (label.style_numbers) {
        numbering = order.child(properties, "numPr");
        while (numbering->children != nullptr) {
            remove(numbering->children);
        }
        xmlNode* id = wml::new_element(numbering, "numId");
        xmlAddChild(numbering, id);
        wml::set_attribute(id, "val", "0");
    } else if (numbering != nullptr) {
        remove(numbering);
    }
    if (!label.indent.empty()) {
        xmlNode* indent = order.child(properties, "ind");
        for (const auto& [name, value] : label.indent) {
            // firstLine and hanging exclude each other.
            if (name == "hanging") {
                wml::remove_attributes(indent, {"firstLine"});
            } else if (name == "firstLine") {
                wml::remove_attributes(indent, {"hanging"});
            }
            wml::set_attribute(indent, name.c_str(), value);
        }
    }
    // Between items of one list the automatic space did not show; said
    // outright, it stays away once the paragraphs are no list items.
    const bool no_space_before = label.auto_space_before && label.follows_item;
    const bool no_space_after = label.auto_space_after && label.precedes_item;
    if (no_space_before || no_space_after) {
        xmlNode* spacing = order.child(properties, "spacing");
        if (no_space_before) {
            wml::set_attribute(spacing, "before", "0");
            wml::set_attribute(spacing, "beforeAutospacing", "0");
        }
        if (no_space_after) {
            wml::set_attribute(spacing, "after", "0");
            wml::set_attribute(spacing, "afterAutospacing", "0");
        }
    }
    // A list tab stop means nothing without the list; it stays a plain one.
    if (xmlNode* tabs = wml::first_child(properties, "tabs")) {
        for (xmlNode* tab = wml::first_child(tabs, "tab"); tab != nullptr;
             tab = wml::next_sibling(tab, "tab")) {
            if (wml::attribute(tab, "val") == "num") {
                wml::set_attribute(tab, "val", "left");
            }
        }
    }
    for (const NumberingLabel::TabStop& stop : label.tab_stops) {
        add_tab_stop(properties, stop);
    }
    if (properties->children == nullptr) {
        remove(properties);
    }
    wml::mark_changed(node);
}

}  // namespace vellumora::docx
