#include "docx/run_properties.h"

#include "docx/xml/child_order.h"
#include "docx/xml/wml.h"
#include "platform/error.h"

#include <array>
#include <string>

namespace vellumora::docx {
namespace {

// Word's own limits for a font size: 1 to 1638 points.
constexpr int smallest_half_points = 2;
constexpr int largest_half_points = 3276;

// Style children that follow w:rPr.
constexpr auto after_style_run_properties =
    std::to_array<const char*>({"tblPr", "trPr", "tcPr", "tblStylePr"});

}  // namespace

Node run_properties_of_run(Node run) { return wml::first_child_or_prepend(run, "rPr"); }

Node run_properties_of_style(Node style)
{
    if (Node found = wml::first_child(style, "rPr")) {
        return found;
    }
    for (Node child = style.first(); child; child = child.next()) {
        for (const char* name : after_style_run_properties) {
            if (wml::is(child, name)) {
                return wml::insert_before(child, "rPr");
            }
        }
    }
    return wml::append_child(style, "rPr");
}

Node property(Node properties, const char* local_name)
{
    return run_properties_order().child(properties, local_name);
}

void set_font(Node properties, std::string_view font, std::string_view latin_font)
{
    const std::string_view latin = latin_font.empty() ? font : latin_font;
    wml::set_attributes(property(properties, "rFonts"),
                        {{"ascii", latin}, {"hAnsi", latin}, {"eastAsia", font}},
                        {"asciiTheme", "hAnsiTheme", "eastAsiaTheme"});
}

void set_flag(Node properties, const char* local_name, bool on)
{
    Node flag = property(properties, local_name);
    if (on) {
        wml::remove_attributes(flag, {"val"});
    } else {
        wml::set_attribute(flag, "val", "0");
    }
}

void set_size(Node properties, int half_points)
{
    if (half_points < smallest_half_points || half_points > largest_half_points) {
        throw Error("字号超出范围: " + std::to_string(half_points) + " 个半磅");
    }
    set_value(properties, "sz", std::to_string(half_points));
}

void set_value(Node properties, const char* local_name, std::string_view value)
{
    wml::set_attribute(property(properties, local_name), "val", value);
}

}  // namespace vellumora::docx
