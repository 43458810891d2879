/*
 * Reads the system clock and breaks it down into local calendar fields with microseconds, or
 * formats it as UTC text.
 */
#include "platform/local_time.h"

#include <chrono>
#include <ctime>

namespace vellumora::platform {

LocalTime local_now()
{
    using namespace std::chrono;
    // One reading serves both the seconds and the microseconds, so the two cannot come from
    // different moments.
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &seconds);
#else
    localtime_r(&seconds, &parts);
#endif
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
    // std::tm counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,           parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     static_cast<int>(micros)};
}

std::string utc_now_iso8601()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace vellumora::platform
