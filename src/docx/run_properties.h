#pragma once

#include "docx/xml/xml_node.h"

#include <optional>
#include <string_view>

namespace vellumora::docx {

// Edits of run properties (w:rPr) that keep their children in the schema's
// order, as Word demands.

// The w:rPr of a run, created as its first child where missing.
Node run_properties_of_run(Node run);
// The w:rPr of a style, created in its place among the style's children.
Node run_properties_of_style(Node style);

// The child `local_name` of `properties`, created in schema order where missing.
Node property(Node properties, const char* local_name);

// The font as w:ascii, w:hAnsi and w:eastAsia, or, given a Latin font, that
// one as w:ascii and w:hAnsi; the theme fonts that would override them are
// removed.
void set_font(Node properties, std::string_view font, std::string_view latin_font = {});
// A flag element (w:b, w:i) explicitly on or off.
void set_flag(Node properties, const char* local_name, bool on);
// w:sz in half points, within Word's range of 2 to 3276 (1 to 1638 points);
// anything else throws vellumora::Error.
void set_size(Node properties, int half_points);
// w:val of the child `local_name`.
void set_value(Node properties, const char* local_name, std::string_view value);

// Six hexadecimal digits ("FF0000"); anything else throws vellumora::Error.
void check_color(std::string_view rgb_hex);

// Formats given together, as set_font, set_size, set_flag and set_value
// would give them one by one; what is unset stays as it is.
struct RunFormat {
    std::optional<std::string_view> font;
    std::string_view latin_font;
    std::optional<int> half_points;
    std::optional<std::string_view> color;  // six hexadecimal digits
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;  // single line, or explicitly none
    std::optional<std::string_view> highlight;
};
// Checks the size and the colour first, so that a bad one (vellumora::Error)
// leaves `properties` as it was, then finds or creates every child in one
// pass over them.
void set_format(Node properties, const RunFormat& format);

}  // namespace vellumora::docx
