/*
 * Covers the path from what a user types as a font size to half-points, the unit in which 10.5
 * points is the integer 21. parse_size reads text and gives nothing when it refuses, size_field
 * wraps the same idea for JSON values and throws instead, and describe_points turns half-points
 * back into text.
 */
#include "model/font_size.h"

#include "platform/error.h"

#include <gtest/gtest.h>

namespace vellumora::model {
namespace {

struct SizeCase {
    const char* text;
    int half_points;  // 0: refused
};

TEST(FontSize, ParsesNamesAndHalfPointNumbers)
{
    // Accepted sizes run from 1 to 1638 points in steps of one half. 10.25 would be 20.5
    // half-points and is refused, while 10.50 is 21. 0.5 and 1638.5 are whole half-point counts
    // but lie outside the range.
    const SizeCase cases[] = {
        // Every Chinese size name.
        {"初号", 84}, {"小初", 72}, {"一号", 52}, {"小一", 48}, {"二号", 44}, {"小二", 36},
        {"三号", 32}, {"小三", 30}, {"四号", 28}, {"小四", 24}, {"五号", 21}, {"小五", 18},
        {"六号", 15}, {"小六", 13}, {"七号", 11}, {"八号", 10}, {" 五号 ", 21},
        // Points in half-point steps, in any script's digits.
        {"12", 24}, {"10.5", 21}, {"10.0", 20}, {"10.50", 21}, {"+12", 24}, {"１０．５", 21},
        {"\u300012\u3000", 24}, {"1", 2}, {"1638", 3276}, {"0.5", 0}, {"1638.5", 0},
        // Anything else.
        {"0", 0}, {"1639", 0}, {"-3", 0}, {"10.25", 0}, {"10.", 20}, {".5", 0}, {"1.2.3", 0},
        {"十二", 0}, {"1 2", 0}, {"五", 0}, {"五号字", 0}, {"", 0}, {"99999999999999999999", 0},
    };
    for (const SizeCase& c : cases) {
        // value_or(0) maps a refusal to 0, which no accepted size can produce.
        EXPECT_EQ(parse_size(c.text).value_or(0), c.half_points) << c.text;
    }
}

TEST(FontSize, FieldTakesTextOrNumberAndNamesWhatIsAccepted)
{
    // An empty text is a valid field without a size, unlike the bad values below, which throw.
    EXPECT_EQ(size_field(json::Json("")), std::nullopt);
    EXPECT_EQ(size_field(json::Json("小四")), 24);
    EXPECT_EQ(size_field(json::Json(12)), 24);
    EXPECT_EQ(size_field(json::Json(10.5)), 21);
    // A boolean must not pass as the number 1, and 1e300 must be refused before any conversion to
    // an integer. The message has to show a size name as an example of valid input.
    for (const json::Json& bad : {json::Json("10.3"), json::Json(10.3), json::Json(0),
                                  json::Json(true), json::Json(nullptr), json::Json(1e300)}) {
        try {
            size_field(bad);
            ADD_FAILURE() << bad.dump();
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("五号"), std::string::npos) << e.what();
        }
    }
}

TEST(FontSize, DescribesPointsAsTyped)
{
    EXPECT_EQ(describe_points(21), "10.5");
    EXPECT_EQ(describe_points(24), "12");
}

}  // namespace
}  // namespace vellumora::model
