#pragma once

#include "json/json_io.h"

namespace vellumora::regex {

// Runs one check case {"id", "pattern", "text", "template"?} through every
// operation of the dialect and reports the results with offsets in
// characters: {"id", "compile", "groups", "group_names", "match_start",
// "finditer", "sub", "sub_count", "text_has_astral"}. A fault of the pattern,
// the template or a match is reported as {"error": message, "pos": null}
// in the member it concerns. Throws vellumora::Error when a member is
// missing or not a string.
json::Json check_rule_case(const json::Json& input);

}  // namespace vellumora::regex
