/*
 * Gives access to a style's identifier and character formatting. The setters find or create w:rPr
 * at its schema position in the style, write through the shared run property functions and then
 * mark the node as changed.
 */
#include "docx/document.h"
#include "docx/run_properties.h"
#include "docx/xml/wml.h"

namespace vellumora::docx {

std::string Style::id() const { return wml::attribute(node_, "styleId").value_or(""); }

void Style::set_font(std::string_view font, std::string_view latin_font)
{
    docx::set_font(run_properties_of_style(node_), font, latin_font);
    wml::mark_changed(node_);
}

void Style::set_size_half_points(int half_points)
{
    set_size(run_properties_of_style(node_), half_points);
    wml::mark_changed(node_);
}

void Style::set_format(const RunFormat& format)
{
    docx::set_format(run_properties_of_style(node_), format);
    wml::mark_changed(node_);
}

}  // namespace vellumora::docx
