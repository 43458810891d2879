#pragma once

#include "json/json_io.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vellumora::model {

// The level conversion of the heading readers: an integer as it is, a
// fraction cut toward zero, true and false as 1 and 0, a text holding an
// optional sign and decimal digits (any script's digits, blanks around it
// ignored) as that number. Nothing for a value whose entry is to be skipped;
// throws vellumora::Error for null, an array or an object.
std::optional<json::Json> convert_level(const json::Json& level);

// A whole number written as text: an optional sign and decimal digits of any
// script (full-width "１２" too), white space around it ignored. Nothing for
// any other text, or a number too long for 64 bits.
std::optional<std::int64_t> whole_number(std::string_view text);

}  // namespace vellumora::model
