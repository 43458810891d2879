#include "docx/xml/xml_chars.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumora::docx {
namespace {

// Control characters found wherever they stand against the eight-byte
// steps, and none reported among the bytes the word test must let pass:
// the highest below 0x20 and the lowest not, and the lead and continuation
// bytes of UTF-8.
TEST(XmlChars, FindsTheFirstControlCharacter)
{
    const std::string chinese = "中文字符";  // twelve bytes, all at or above 0x80
    const struct {
        std::string text;
        std::size_t from;
        std::size_t expected;
    } cases[] = {
        {"", 0, 0},
        {"plain text without any", 0, 22},
        {"\tlead", 0, 0},
        {"abcdefg\n", 0, 7},
        {"abcdefgh\r", 0, 8},
        {"abcdefghijklmnopqrs\x1f", 0, 19},
        {"a\tb\tc", 2, 3},
        {"a\tb", 3, 3},
        {chinese + chinese + " ", 0, 25},
        {chinese + "\n" + chinese, 0, 12},
        {"\x20\x7f\x80\xbf\xc0\xff\x20\x20\x20", 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(find_control(c.text, c.from), c.expected);
    }
}

}  // namespace
}  // namespace vellumora::docx
