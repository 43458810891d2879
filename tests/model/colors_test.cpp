#include "model/colors.h"

#include <gtest/gtest.h>

namespace vellumora::model {
namespace {

// The boxes preselect the first name, which must leave the run alone.
TEST(Colors, NamesToRunValues)
{
    EXPECT_EQ(color_for("紫色"), "800080");
    EXPECT_EQ(color_for("橙色"), "FFA500");
    EXPECT_FALSE(color_for(color_map().front().name));
    EXPECT_FALSE(color_for("黑色"));
    EXPECT_FALSE(color_for("粉色"));
    EXPECT_FALSE(color_for(""));
    EXPECT_EQ(highlight_for("浅蓝"), "blue");
    EXPECT_EQ(highlight_for("浅灰"), "lightGray");
    EXPECT_FALSE(highlight_for(highlight_map().front().name));
    EXPECT_FALSE(highlight_for("无"));
}

}  // namespace
}  // namespace vellumora::model
