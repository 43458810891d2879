/*
 * Gives a run's text and formatting as calls on its XML node. Text goes through the run text
 * helpers; each formatting setter finds or creates the run's w:rPr, writes one or more properties
 * there and then marks the node as changed.
 */
#include "docx/document.h"
#include "docx/run_properties.h"
#include "docx/run_text.h"
#include "docx/xml/wml.h"

namespace vellumora::docx {
std::string Run::text() const
{
    std::string out;
    append_run_text(node_, out);
    return out;
}

void Run::set_text(std::string_view text) { replace_run_text(node_, text); }

void Run::set_font(std::string_view font, std::string_view latin_font)
{
    // The docx:: qualifier is needed: inside the class the member of the same name hides the free
    // function.
    docx::set_font(run_properties_of_run(node_), font, latin_font);
    wml::mark_changed(node_);
}

void Run::set_size_half_points(int half_points)
{
    set_size(run_properties_of_run(node_), half_points);
    wml::mark_changed(node_);
}

void Run::set_color(std::string_view rgb_hex)
{
    // Comes before w:rPr is looked up, since that lookup may create it; a bad colour thus changes
    // nothing.
    check_color(rgb_hex);
    set_value(run_properties_of_run(node_), "color", rgb_hex);
    wml::mark_changed(node_);
}

void Run::set_format(const RunFormat& format)
{
    docx::set_format(run_properties_of_run(node_), format);
    wml::mark_changed(node_);
}

void Run::set_bold(bool on)
{
    set_flag(run_properties_of_run(node_), "b", on);
    wml::mark_changed(node_);
}

void Run::set_italic(bool on)
{
    set_flag(run_properties_of_run(node_), "i", on);
    wml::mark_changed(node_);
}

void Run::set_underline(bool on)
{
    // Writing "none" instead of removing w:u also switches off an underline inherited from a
    // style.
    set_value(run_properties_of_run(node_), "u", on ? "single" : "none");
    wml::mark_changed(node_);
}

void Run::set_highlight(std::string_view value)
{
    set_value(run_properties_of_run(node_), "highlight", value);
    wml::mark_changed(node_);
}

}  // namespace vellumora::docx
