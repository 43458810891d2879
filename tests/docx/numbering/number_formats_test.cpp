#include "docx/numbering/number_formats.h"

#include <gtest/gtest.h>

namespace vellumora::docx {
namespace {

struct FormatCase {
    const char* format;
    long long value;
    const char* label;
};

TEST(FormatNumber, WritesEachFormatAsWordShowsIt)
{
    const FormatCase cases[] = {
        {"decimal", 12, "12"},
        {"decimalHalfWidth", 7, "7"},
        {"decimalZero", 7, "07"},
        {"decimalZero", 12, "12"},
        {"upperRoman", 1994, "MCMXCIV"},
        {"lowerRoman", 4, "iv"},
        {"upperRoman", 0, "0"},
        {"upperLetter", 26, "Z"},
        {"upperLetter", 27, "AA"},
        {"lowerLetter", 53, "aaa"},
        {"ordinal", 1, "1st"},
        {"ordinal", 2, "2nd"},
        {"ordinal", 3, "3rd"},
        {"ordinal", 11, "11th"},
        {"ordinal", 13, "13th"},
        {"ordinal", 112, "112th"},
        {"ordinal", 121, "121st"},
        {"cardinalText", 21, "Twenty-one"},
        {"cardinalText", 105, "One hundred five"},
        {"cardinalText", 2000, "Two thousand"},
        {"ordinalText", 1, "First"},
        {"ordinalText", 12, "Twelfth"},
        {"ordinalText", 20, "Twentieth"},
        {"ordinalText", 21, "Twenty-first"},
        {"ordinalText", 100, "One hundredth"},
        {"decimalEnclosedCircle", 1, "①"},
        {"decimalEnclosedCircle", 20, "⑳"},
        {"decimalEnclosedCircle", 21, "21"},
        {"decimalEnclosedCircleChinese", 3, "③"},
        {"decimalEnclosedFullstop", 2, "⒉"},
        {"decimalEnclosedParen", 3, "⑶"},
        {"decimalFullWidth", 10, "１０"},
        {"chineseCounting", 0, "〇"},
        {"chineseCounting", 1, "一"},
        {"chineseCounting", 10, "十"},
        {"chineseCounting", 11, "十一"},
        {"chineseCounting", 20, "二十"},
        {"chineseCounting", 100, "一百"},
        {"chineseCounting", 101, "一百零一"},
        {"chineseCounting", 110, "一百一十"},
        {"chineseCounting", 1000, "一千"},
        {"chineseCounting", 1001, "一千零一"},
        {"chineseCounting", 1010, "一千零一十"},
        {"chineseCounting", 1100, "一千一百"},
        {"chineseCounting", 10000, "一万"},
        {"chineseCounting", 10001, "一万零一"},
        {"chineseCounting", 10010, "一万零一十"},
        {"chineseCounting", 100000, "十万"},
        {"chineseCounting", 100010, "十万零一十"},
        {"chineseCounting", 10001000, "一千万一千"},
        {"chineseCounting", 100000001, "一亿零一"},
        {"chineseCountingThousand", 1234, "一千二百三十四"},
        {"chineseCountingThousand", 15, "十五"},
        {"chineseLegalSimplified", 0, "零"},
        {"chineseLegalSimplified", 10, "壹拾"},
        {"chineseLegalSimplified", 101, "壹佰零壹"},
        {"taiwaneseCounting", 11, "十一"},
        {"taiwaneseCounting", 10000, "一萬"},
        {"japaneseCounting", 10, "十"},
        {"japaneseCounting", 100, "百"},
        {"japaneseCounting", 101, "百一"},
        {"japaneseCounting", 1111, "千百十一"},
        {"japaneseCounting", 10000, "一万"},
        {"ideographDigital", 105, "一〇五"},
        {"ideographTraditional", 1, "甲"},
        {"ideographTraditional", 10, "癸"},
        {"ideographTraditional", 11, "11"},
        {"ideographZodiac", 12, "亥"},
        {"ideographZodiac", 13, "13"},
        {"none", 5, ""},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(format_number(c.format, c.value), c.label) << c.format << " " << c.value;
    }
}

// A roman numeral grows with its value; like the letters, it stops growing.
TEST(FormatNumber, RomanNumeralsOfHugeValuesStayShort)
{
    for (const char* format : {"upperRoman", "lowerRoman"}) {
        const auto label = format_number(format, 100'000'000'000'000LL);
        ASSERT_TRUE(label);
        EXPECT_LE(label->size(), 1020u) << format;
    }
}

TEST(FormatNumber, UnknownFormatHasNoLabel)
{
    EXPECT_EQ(format_number("hebrew1", 1), std::nullopt);
    EXPECT_EQ(format_number("", 1), std::nullopt);
}

}  // namespace
}  // namespace vellumora::docx
