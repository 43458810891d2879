#pragma once

#include "regex/pattern_tree.h"

#include <string_view>

namespace vellumora::regex {

// Parses a pattern of the rule dialect; throws RegexError describing the
// first fault and its position (in characters) when the pattern is invalid.
ParsedPattern parse_pattern(std::string_view pattern);

}  // namespace vellumora::regex
