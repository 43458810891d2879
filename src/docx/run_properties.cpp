#include "docx/run_properties.h"

#include "docx/wml.h"

#include <libxml/tree.h>

#include <array>
#include <string_view>
#include <unordered_map>

namespace vellumora::docx {
namespace {

// The sequence of CT_RPr.
constexpr auto schema_order = std::to_array<const char*>({
    "rStyle",
    "rFonts",
    "b",
    "bCs",
    "i",
    "iCs",
    "caps",
    "smallCaps",
    "strike",
    "dstrike",
    "outline",
    "shadow",
    "emboss",
    "imprint",
    "noProof",
    "snapToGrid",
    "vanish",
    "webHidden",
    "color",
    "spacing",
    "w",
    "kern",
    "position",
    "sz",
    "szCs",
    "highlight",
    "u",
    "effect",
    "bdr",
    "shd",
    "fitText",
    "vertAlign",
    "rtl",
    "cs",
    "em",
    "lang",
    "eastAsianLayout",
    "specVanish",
    "oMath",
});
// Elements of other namespaces (w14 extensions) follow the WordprocessingML
// ones; only the revision record w:rPrChange comes after them.
constexpr std::size_t extension_rank = schema_order.size();
constexpr std::size_t change_rank = schema_order.size() + 1;

std::size_t rank_of_name(const char* local_name)
{
    // Ranked for every sibling a new property passes, so looked up by hash.
    static const std::unordered_map<std::string_view, std::size_t> ranks = [] {
        std::unordered_map<std::string_view, std::size_t> table;
        for (std::size_t index = 0; index < schema_order.size(); ++index) {
            table.emplace(schema_order[index], index);
        }
        return table;
    }();
    const auto found = ranks.find(local_name);
    return found == ranks.end() ? extension_rank : found->second;
}

std::size_t rank(const xmlNode* element)
{
    if (!wml::in_part_namespace(element)) {
        return extension_rank;
    }
    if (wml::is(element, "rPrChange")) {
        return change_rank;
    }
    return rank_of_name(reinterpret_cast<const char*>(element->name));
}

// Style children that follow w:rPr.
constexpr auto after_style_run_properties =
    std::to_array<const char*>({"tblPr", "trPr", "tcPr", "tblStylePr"});

}  // namespace

xmlNode* run_properties_of_run(xmlNode* run)
{
    if (xmlNode* found = wml::first_child(run, "rPr")) {
        return found;
    }
    xmlNode* created = wml::new_element(run, "rPr");
    if (run->children != nullptr) {
        xmlAddPrevSibling(run->children, created);
    } else {
        xmlAddChild(run, created);
    }
    return created;
}

xmlNode* run_properties_of_style(xmlNode* style)
{
    if (xmlNode* found = wml::first_child(style, "rPr")) {
        return found;
    }
    xmlNode* created = wml::new_element(style, "rPr");
    for (xmlNode* child = style->children; child != nullptr; child = child->next) {
        for (const char* name : after_style_run_properties) {
            if (wml::is(child, name)) {
                xmlAddPrevSibling(child, created);
                return created;
            }
        }
    }
    xmlAddChild(style, created);
    return created;
}

xmlNode* property(xmlNode* properties, const char* local_name)
{
    if (xmlNode* found = wml::first_child(properties, local_name)) {
        return found;
    }
    xmlNode* created = wml::new_element(properties, local_name);
    const std::size_t wanted = rank_of_name(local_name);
    for (xmlNode* child = properties->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && rank(child) > wanted) {
            xmlAddPrevSibling(child, created);
            return created;
        }
    }
    xmlAddChild(properties, created);
    return created;
}

void set_font(xmlNode* properties, std::string_view font)
{
    xmlNode* fonts = property(properties, "rFonts");
    for (const char* name : {"ascii", "hAnsi", "eastAsia"}) {
        wml::set_attribute(fonts, name, font);
    }
    wml::remove_attributes(fonts, {"asciiTheme", "hAnsiTheme", "eastAsiaTheme"});
}

void set_flag(xmlNode* properties, const char* local_name, bool on)
{
    xmlNode* flag = property(properties, local_name);
    if (on) {
        wml::remove_attributes(flag, {"val"});
    } else {
        wml::set_attribute(flag, "val", "0");
    }
}

void set_value(xmlNode* properties, const char* local_name, std::string_view value)
{
    wml::set_attribute(property(properties, local_name), "val", value);
}

}  // namespace vellumora::docx
