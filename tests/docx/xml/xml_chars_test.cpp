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

// Plain stretches end where decoding must decide: a sequence cut short, a
// lead byte outside E1 to EC (E0 may be overlong, ED a surrogate, EF
// U+FFFE), a continuation byte out of place, a control character.
TEST(XmlChars, SkipsPlainTextUpToWhatNeedsDecoding)
{
    const std::string chinese = "中文";  // E4 B8 AD, E6 96 87
    const struct {
        std::string text;
        std::size_t expected;
    } cases[] = {
        {chinese, 6},
        {chinese + "abc" + chinese + chinese + "defghijk", 29},
        {chinese + "\xe4\xb8", 6},
        {chinese + "\xe0\xa4\x80", 6},
        {chinese + "\xed\xa0\x80", 6},
        {chinese + "\xef\xbf\xbe", 6},
        {chinese + "\xe4\x38\xad", 6},
        {chinese + "\xb8" + chinese, 6},
        {chinese + chinese + chinese + "\x01", 18},
        {"\xc3\xa9", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(skip_plain(c.text, 0), c.expected);
    }
}

}  // namespace
}  // namespace vellumora::docx
