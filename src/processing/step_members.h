#pragma once

#include "model/step.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellumora::processing {

// A number written in ASCII digits with an optional fraction ("28", "1.5");
// nothing for any other text.
std::optional<double> decimal_number(std::string_view text);

// The member `name` of a step that sets formats, as a JSON number or a text
// holding one, within [lowest, highest]; nothing when the Step lacks it.
// Throws vellumora::Error beginning with `step_name` otherwise.
std::optional<double> number_member(const model::Step& step, std::string_view name,
                                    double lowest, double highest, std::string_view step_name);

}  // namespace vellumora::processing
