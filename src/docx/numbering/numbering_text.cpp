#include "docx/document.h"
#include "docx/numbering/numbering.h"
#include "docx/run_text.h"
#include "docx/text/visible_text.h"
#include "docx/xml/child_order.h"
#include "docx/xml/wml.h"
#include "docx/xml/xml_part.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vellumora::docx {
namespace {

bool named(Node node, std::initializer_list<const char*> names)
{
    const std::string_view local_name = wml::local_name(node);
    for (const char* name : names) {
        if (local_name == name) {
            return true;
        }
    }
    return false;
}

// Copies the WordprocessingML attributes of `from` (in another part, maybe)
// onto `to`.
void copy_attributes(Node from, Node to)
{
    for (pugi::xml_attribute attribute : from.xml().attributes()) {
        if (const char* name = from.part().local_name(from.xml(), attribute)) {
            wml::set_attribute(to, name, attribute.value());
        }
    }
}

// Lays the WordprocessingML children of `from` over `properties`: fonts merge
// attribute by attribute (a level often only adds a w:hint), every other
// property is replaced whole. Revision marks are no run properties. The font
// and size of a level with a picture bullet are those of a glyph the picture
// replaced; its "•" takes the paragraph's, so that the line keeps its height.
void lay_over(Node properties, Node from, bool picture_bullet)
{
    for (Node child = from ? from.first() : Node(); child; child = child.next()) {
        if (!wml::in_part_namespace(child) ||
            named(child, {"ins", "del", "moveFrom", "moveTo", "rPrChange"}) ||
            (picture_bullet && named(child, {"rFonts", "sz", "szCs"}))) {
            continue;
        }
        const std::string name(wml::local_name(child));
        if (Node existing = wml::first_child(properties, name.c_str());
            existing && name != "rFonts") {
            wml::remove(existing);
        }
        copy_attributes(child, run_properties_order().child(properties, name.c_str()));
    }
}

// The label's run properties: those of the paragraph mark, which Word gives
// the number, with the list level's on top.
void format_label(Node run, Node paragraph_properties, const NumberingLabel& label)
{
    const Node properties = wml::append_child(run, "rPr");
    lay_over(properties, wml::first_child(paragraph_properties, "rPr"), false);
    lay_over(properties, label.level ? wml::first_child(label.level, "rPr") : Node(),
             label.picture_bullet);
    if (!properties.first()) {
        wml::remove(properties);
    }
}

std::optional<long long> twips(Node tab)
{
    const auto text = wml::attribute(tab, "pos");
    long long value = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

void add_tab_stop(Node properties, const NumberingLabel::TabStop& stop)
{
    const Node tabs = paragraph_properties_order().child(properties, "tabs");
    long long position = 0;
    std::from_chars(stop.position.data(), stop.position.data() + stop.position.size(), position);
    Node after;
    for (Node tab = wml::first_child(tabs, "tab"); tab; tab = wml::next_sibling(tab, "tab")) {
        const auto at = twips(tab);
        if (at == position) {
            return;
        }
        if (at && *at > position && !after) {
            after = tab;
        }
    }
    const Node tab = after ? wml::insert_before(after, "tab") : wml::append_child(tabs, "tab");
    wml::set_attribute(tab, "val", stop.alignment);
    if (!stop.leader.empty()) {
        wml::set_attribute(tab, "leader", stop.leader);
    }
    wml::set_attribute(tab, "pos", stop.position);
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
void write_label_text(Node run, std::string_view text)
{
    const Node properties = wml::first_child(run, "rPr");
    const Node fonts = properties ? wml::first_child(properties, "rFonts") : Node();
    std::optional<std::string> font;
    if (fonts) {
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
        insert_run_text(run, Node(), text.substr(plain, at - plain));
        const Node symbol = wml::append_child(run, "sym");
        wml::set_attribute(symbol, "font", *font);
        wml::set_attribute(symbol, "char", symbol_code(text, at));
        at += 2;
        plain = at + 1;
    }
    insert_run_text(run, Node(), text.substr(plain));
}

}  // namespace

void write_label_as_text(Paragraph& paragraph, const NumberingLabel& label)
{
    const Node node = paragraph.node();
    const Node properties = wml::first_child_or_prepend(node, "pPr");
    const ChildOrder& order = paragraph_properties_order();

    std::string text = label.leading_tab ? "\t" + label.text : label.text;
    if (label.suffix == NumberingLabel::Suffix::tab) {
        text += '\t';
    } else if (label.suffix == NumberingLabel::Suffix::space) {
        text += ' ';
    }
    if (!text.empty()) {
        const Node run = wml::insert_after(properties, "r");
        format_label(run, properties, label);
        write_label_text(run, text);
        VisibleText::record_label(paragraph, Run(run).text().size());
    }

    Node numbering = wml::first_child(properties, "numPr");
    if (label.style_numbers) {
        numbering = order.child(properties, "numPr");
        while (const Node child = numbering.first()) {
            wml::remove(child);
        }
        wml::set_attribute(wml::append_child(numbering, "numId"), "val", "0");
    } else if (numbering) {
        wml::remove(numbering);
    }
    if (!label.indent.empty()) {
        const Node indent = order.child(properties, "ind");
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
        const Node spacing = order.child(properties, "spacing");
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
    if (const Node tabs = wml::first_child(properties, "tabs")) {
        for (Node tab = wml::first_child(tabs, "tab"); tab; tab = wml::next_sibling(tab, "tab")) {
            if (wml::attribute(tab, "val") == "num") {
                wml::set_attribute(tab, "val", "left");
            }
        }
    }
    for (const NumberingLabel::TabStop& stop : label.tab_stops) {
        add_tab_stop(properties, stop);
    }
    if (!properties.first()) {
        wml::remove(properties);
    }
    wml::mark_changed(node);
}

}  // namespace vellumora::docx
