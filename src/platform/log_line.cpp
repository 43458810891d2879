/*
 * Puts a bracketed time before a message; the one-argument form takes it from the local clock and
 * calls the other.
 */
#include "platform/log_line.h"

#include "platform/local_time.h"

#include <cstdio>

namespace vellumora::platform {

std::string format_log_line(std::string_view message)
{
    const LocalTime now = local_now();
    return format_log_line(message, now.hour, now.minute, now.second);
}

std::string format_log_line(std::string_view message, int hours, int minutes, int seconds)
{
    char time[48];
    // Zero-padded to two digits: 9, 5 and 3 give "[09:05:03] ".
    std::snprintf(time, sizeof time, "[%02d:%02d:%02d] ", hours, minutes, seconds);
    std::string line(time);
    line += message;
    return line;
}

}  // namespace vellumora::platform
