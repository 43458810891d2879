#pragma once

#include "regex/pattern_tree.h"

#include <string>

namespace vellumora::regex {

// Spells a parsed pattern in PCRE2 syntax (for PCRE2_UTF | PCRE2_UCP, newline
// LF) so that PCRE2 matches exactly what the rule dialect means. Throws
// RegexError for the one thing it does not express: a repeat whose range
// (maximum minus minimum) is wider than 65,535.
std::string write_pcre2_pattern(const ParsedPattern& pattern);

}  // namespace vellumora::regex
