#pragma once

#include "json/json_io.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vellumora::model {

// A Chinese size name and the half points it stands for (五号: 21, 10.5 pt).
struct NamedSize {
    std::string_view name;
    int half_points;
};

// From the largest (初号) to the smallest (八号), as Word lists them.
std::span<const NamedSize> named_sizes();

// Word's range for a font size: 1 to 1638 points in half-point steps.
inline constexpr int smallest_half_points = 2;
inline constexpr int largest_half_points = 3276;

// The half points of a size written as text: a Chinese size name ("五号",
// "小四") or a number of points in half-point steps ("10.5", "12", full-width
// digits and stop too), white space around it ignored. Nothing for any other
// text or a size outside Word's range.
std::optional<int> parse_size(std::string_view text);

// The half points of a rule's size field: parse_size of a text, or a JSON
// number a hand-written file may hold; nothing for the empty text, which
// leaves the size alone. Throws vellumora::Error naming what is accepted.
std::optional<int> size_field(const json::Json& field);

// Points as a user writes them: "10.5", "12".
std::string describe_points(int half_points);

}  // namespace vellumora::model
