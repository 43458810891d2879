#pragma once

#include <string>
#include <string_view>

namespace vellumora::platform {

// "[HH:MM:SS] message" with the local wall-clock time.
std::string format_log_line(std::string_view message);
std::string format_log_line(std::string_view message, int hours, int minutes, int seconds);

// Writes the line and a line break to standard output. Never throws and never
// fails an operation, also when there is no standard output.
void write_stdout_line(std::string_view line) noexcept;

}  // namespace vellumora::platform
