/*
 * Checks that UTF-8 text survives conversion to a path and back, and that invalid text is refused
 * with a readable message.
 */
#include "platform/paths.h"

#include "platform/error.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace vellumora::platform {
namespace {

TEST(Paths, ChineseNamesSurviveTheRoundTrip)
{
    const std::string name = "报告/第一章 总则.docx";
    EXPECT_EQ(path_to_utf8(path_from_utf8(name)), name);
    EXPECT_EQ(path_to_utf8(path_from_utf8(name).filename()), "第一章 总则.docx");
}

TEST(Paths, TextThatIsNotUtf8IsRefusedAndShownReadably)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    // Each undecodable byte becomes one U+FFFD: the four GBK bytes give four marks, the two bytes
    // left of a cut character give two, and valid text around them stays.
    const Case cases[] = {
        {"\xB2\xE2\xCA\xD4.docx", "\uFFFD\uFFFD\uFFFD\uFFFD.docx"},  // GBK "测试"
        {"报\xE5\x91", "报\uFFFD\uFFFD"},                            // cut short
        {"a\xC0\xAF", "a\uFFFD\uFFFD"},                              // overlong "/"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replace_invalid_utf8(c.text), c.shown);
        try {
            path_from_utf8(c.text);
            // Reached only if no exception came, which must count as a failure.
            ADD_FAILURE() << c.shown;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), "路径不是有效的 UTF-8 文本: " + c.shown);
        }
    }
}

}  // namespace
}  // namespace vellumora::platform
