#include "platform/paths.h"

#include <gtest/gtest.h>

namespace vellumora::platform {
namespace {

TEST(Paths, ChineseNamesSurviveTheRoundTrip)
{
    const std::string name = "报告/第一章 总则.docx";
    EXPECT_EQ(path_to_utf8(path_from_utf8(name)), name);
    EXPECT_EQ(path_to_utf8(path_from_utf8(name).filename()), "第一章 总则.docx");
}

}  // namespace
}  // namespace vellumora::platform
