#pragma once

#include "model/step.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumora::processing {

// Rule records are read by position. Hand-written history files can hold
// anything, so every reader goes through these checks and gets a readable
// error instead of a type fault.

// The "rules" member's value; throws when it is missing or not an array.
const model::Json& rule_list(const model::Json* rules);
// Throws unless `rule` is an array of exactly `count` fields.
void expect_fields(const model::Json& rule, std::size_t count, std::string_view kind);
// The text at `index`; throws when the field is not a text.
const std::string& text_field(const model::Json& rule, std::size_t index, std::string_view what);

}  // namespace vellumora::processing
