#pragma once

#include <string_view>

namespace vellumora::app {

// Writes the line and a line break to standard output. Never throws and never
// fails an operation, also when there is no standard output.
void write_stdout_line(std::string_view line) noexcept;

}  // namespace vellumora::app
