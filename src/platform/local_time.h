#pragma once

#include <string>

namespace vellumora::platform {

// The local wall-clock time, broken down; one source for log lines, history
// timestamps and file-name stamps.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
};

LocalTime local_now();

// Now in UTC as ISO 8601 with seconds, as revisions carry their time:
// "2026-12-18T08:30:00Z".
std::string utc_now_iso8601();

}  // namespace vellumora::platform
