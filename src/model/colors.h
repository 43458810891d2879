#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vellumora::model {

// A colour name a string-style rule holds, and what a styled run gets for it:
// nothing for the names that leave the run's own value alone ("黑色", "无").
struct NamedColor {
    std::string_view name;
    std::optional<std::string_view> value;
};

// The field `color`: six hexadecimal RGB digits of w:color. In the order of
// the colour box, whose first name is preselected.
std::span<const NamedColor> color_map();
// The field `bg_color`: the w:highlight values. In the order of the
// background box, whose first name is preselected.
std::span<const NamedColor> highlight_map();

// The value a name writes; nothing for the empty text and for the names
// that write none or that the table lacks (a hand-written file may hold any).
std::optional<std::string_view> color_for(std::string_view name);
std::optional<std::string_view> highlight_for(std::string_view name);

}  // namespace vellumora::model
