#pragma once

#include <string>
#include <string_view>

namespace vellumora::platform {

// "[HH:MM:SS] message" with the local wall-clock time.
std::string format_log_line(std::string_view message);
std::string format_log_line(std::string_view message, int hours, int minutes, int seconds);

}  // namespace vellumora::platform
