#pragma once

#include "json/json_io.h"

#include <optional>

namespace vellumora::model {

// The level conversion of the heading readers: an integer as it is, a
// fraction cut toward zero, true and false as 1 and 0, a text holding an
// optional sign and decimal digits (any script's digits, blanks around it
// ignored) as that number. Nothing for a value whose entry is to be skipped;
// throws vellumora::Error for null, an array or an object.
std::optional<json::Json> convert_level(const json::Json& level);

}  // namespace vellumora::model
