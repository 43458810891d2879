/*
 * Maps the colour names of rules to the values written for them, through two fixed tables searched
 * by exact name. The tables live as long as the program, so the spans and views handed out stay
 * valid.
 */
#include "model/colors.h"

#include <algorithm>
#include <array>

namespace vellumora::model {
namespace {

constexpr std::array<NamedColor, 6> colors{{
    {"黑色", std::nullopt},
    {"红色", "FF0000"},
    {"蓝色", "0000FF"},
    {"绿色", "00FF00"},
    {"紫色", "800080"},
    {"橙色", "FFA500"},
}};

constexpr std::array<NamedColor, 5> highlights{{
    {"无", std::nullopt},
    {"黄色", "yellow"},
    {"浅蓝", "blue"},
    {"浅绿", "green"},
    {"浅灰", "lightGray"},
}};

std::optional<std::string_view> value_in(std::span<const NamedColor> table, std::string_view name)
{
    // An unknown name and a row without a value give the same empty result; callers cannot tell
    // them apart.
    const auto found = std::ranges::find(table, name, &NamedColor::name);
    return found == table.end() ? std::nullopt : found->value;
}

}  // namespace

std::span<const NamedColor> color_map() { return colors; }

std::span<const NamedColor> highlight_map() { return highlights; }

std::optional<std::string_view> color_for(std::string_view name) { return value_in(colors, name); }

std::optional<std::string_view> highlight_for(std::string_view name)
{
    return value_in(highlights, name);
}

}  // namespace vellumora::model
