#pragma once

#include "model/rule_library.h"
#include "model/step.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumora::processing {

// Rule records are read by the field positions of model/rule_fields.h.
// Hand-written history files can hold anything, so every reader goes through
// these checks and gets a readable error instead of a type fault.

// The "rules" member's value; throws when it is missing or not an array.
const model::Json& rule_list(const model::Json* rules);
// Throws unless `rule` is an array of exactly the fields of a `kind` record;
// `what` names the kind in the message.
void expect_fields(const model::Json& rule, model::RuleKind kind, std::string_view what);
// The text at `index`; throws when the field is not a text.
const std::string& text_field(const model::Json& rule, std::size_t index, std::string_view what);

}  // namespace vellumora::processing
