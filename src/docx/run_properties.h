#pragma once

#include <string_view>

struct _xmlNode;

namespace vellumora::docx {

// Edits of run properties (w:rPr) that keep their children in the schema's
// order, as Word demands.

// The w:rPr of a run, created as its first child where missing.
_xmlNode* run_properties_of_run(_xmlNode* run);
// The w:rPr of a style, created in its place among the style's children.
_xmlNode* run_properties_of_style(_xmlNode* style);

// The child `local_name` of `properties`, created in schema order where missing.
_xmlNode* property(_xmlNode* properties, const char* local_name);

// The font as w:ascii, w:hAnsi and w:eastAsia; the theme fonts that would
// override them are removed.
void set_font(_xmlNode* properties, std::string_view font);
// A flag element (w:b, w:i) explicitly on or off.
void set_flag(_xmlNode* properties, const char* local_name, bool on);
// w:val of the child `local_name`.
void set_value(_xmlNode* properties, const char* local_name, std::string_view value);

}  // namespace vellumora::docx
