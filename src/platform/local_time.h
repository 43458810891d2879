#pragma once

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

}  // namespace vellumora::platform
