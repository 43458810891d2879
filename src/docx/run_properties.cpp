#include "docx/run_properties.h"

#include "docx/child_order.h"
#include "docx/wml.h"

#include <libxml/tree.h>

#include <array>

namespace vellumora::docx {
namespace {

// Style children that follow w:rPr.
constexpr auto after_style_run_properties =
    std::to_array<const char*>({"tblPr", "trPr", "tcPr", "tblStylePr"});

}  // namespace

xmlNode* run_properties_of_run(xmlNode* run) { return wml::first_child_or_prepend(run, "rPr"); }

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
    return run_properties_order().child(properties, local_name);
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
