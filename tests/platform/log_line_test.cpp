/*
 * Checks that log lines start with a zero-padded time in brackets and keep the message's own
 * indentation after one blank.
 */
#include "platform/log_line.h"

#include <gtest/gtest.h>

#include <regex>

namespace vellumora::platform {
namespace {

TEST(LogLine, TimeInTwoDigitFieldsThenOneBlank)
{
    EXPECT_EQ(format_log_line("M", 9, 5, 7), "[09:05:07] M");
    EXPECT_EQ(format_log_line("  -> 步骤 1 完成", 23, 59, 0), "[23:59:00]   -> 步骤 1 完成");
    // The current time is unpredictable, so its form is matched instead.
    const std::regex form(R"(\[[0-2]\d:[0-5]\d:[0-6]\d\] 现在)");
    EXPECT_TRUE(std::regex_match(format_log_line("现在"), form)) << format_log_line("现在");
}

}  // namespace
}  // namespace vellumora::platform
