/*
 * Renders a list number as text in a format chosen by name. A table pairs each name with a
 * function taking the value, and the lookup calls the first row that matches; several names share
 * a renderer with different arguments. Values a renderer has no notation for, such as zero in
 * Roman numerals or 21 in a set of twenty circled numbers, mostly come out as plain decimal
 * digits. An unknown name gives no value at all, which differs from the empty text of formats that
 * show no number.
 */
#include "docx/numbering/number_formats.h"

#include "docx/xml/xml_chars.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vellumora::docx {
namespace {

std::string decimal(long long value) { return std::to_string(value); }

// Pads 0 to 9 only: 7 gives "07", 12 stays "12" and -3 stays "-3".
std::string decimal_zero(long long value)
{
    return value >= 0 && value < 10 ? "0" + decimal(value) : decimal(value);
}

std::string nothing(long long) { return {}; }

// UTF-8 of one code point.
std::string utf8(char32_t code)
{
    std::string out;
    append_utf8(out, code);
    return out;
}

// Subtracts the largest amount that still fits, and the pairs such as "cm" and "iv" in the table
// make this greedy walk give the usual short forms. 1994 gives "m" for the thousand, then 994
// gives "cm", 94 "xc" and 4 "iv": "mcmxciv". Zero and negative numbers have no numeral and stay
// decimal.
std::string roman(long long value, bool upper)
{
    if (value <= 0) {
        return decimal(value);
    }
    static constexpr std::array<std::pair<int, std::string_view>, 13> numerals{{
        {1000, "m"},
        {900, "cm"},
        {500, "d"},
        {400, "cd"},
        {100, "c"},
        {90, "xc"},
        {50, "l"},
        {40, "xl"},
        {10, "x"},
        {9, "ix"},
        {5, "v"},
        {4, "iv"},
        {1, "i"},
    }};
    // As the letter formats repeat their letter a thousand times at most, a
    // numeral holds a thousand M at most: a label stays a label.
    constexpr long long most_thousands = 1000;
    std::string out(static_cast<std::size_t>(std::min(value / 1000, most_thousands)), 'm');
    // The thousands are already written, so the table only has to deal with 0 to 999.
    value %= 1000;
    for (const auto& [amount, numeral] : numerals) {
        for (; value >= amount; value -= amount) {
            out += numeral;
        }
    }
    if (upper) {
        for (char& c : out) {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// a..z, then aa..zz, aaa..: the letter repeats, it does not carry.
std::string letters(long long value, char first)
{
    if (value <= 0) {
        return decimal(value);
    }
    // Subtracting one first makes 26 the last single letter: 26 gives one "z", 27 gives 26 / 26 +
    // 1 = 2 times "a", and 52 gives "zz".
    const long long repeat = (value - 1) / 26 + 1;
    return std::string(static_cast<std::size_t>(std::min(repeat, 1000LL)),
                       static_cast<char>(first + (value - 1) % 26));
}

std::string ordinal(long long value)
{
    const long long last_two = value % 100;
    const long long last = value % 10;
    const char* suffix = "th";
    // 11, 12 and 13 take "th" whatever their last digit, also at the end of larger numbers: 111
    // gives "111th", but 121 gives "121st".
    if (last_two < 11 || last_two > 13) {
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    }
    return decimal(value) + suffix;
}

constexpr std::array<std::string_view, 20> small_words{
    "zero",     "one",     "two",     "three",     "four",     "five",    "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The first two entries are only placeholders, since numbers below 20 come from small_words; they
// let the tens digit serve directly as the index.
constexpr std::array<std::string_view, 10> tens_words{
    "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Needs a value of zero or more, because it indexes small_words directly; both callers handle
// negative numbers first. It recurses on the count of the largest scale that fits and on the
// remainder: 1234 becomes "one thousand", then 234 becomes "two hundred thirty-four".
std::string english_words(long long value)
{
    if (value < 20) {
        return std::string(small_words[static_cast<std::size_t>(value)]);
    }
    if (value < 100) {
        std::string out(tens_words[static_cast<std::size_t>(value / 10)]);
        return value % 10 == 0 ? out : out + "-" + english_words(value % 10);
    }
    static constexpr std::array<std::pair<long long, std::string_view>, 4> scales{
        {{1'000'000'000, "billion"}, {1'000'000, "million"}, {1000, "thousand"}, {100, "hundred"}}};
    // The scales must stay in descending order, or 5000 would be read as fifty hundreds. Any value
    // that gets here is at least 100, so one of them matches.
    for (const auto& [scale, name] : scales) {
        if (value >= scale) {
            std::string out = english_words(value / scale) + " " + std::string(name);
            return value % scale == 0 ? out : out + " " + english_words(value % scale);
        }
    }
    return {};
}

// Shifts the first byte as ASCII, so the text must begin with a lower-case English letter, as the
// number words do.
std::string capitalised(std::string text)
{
    if (!text.empty()) {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

std::string cardinal_text(long long value)
{
    return value < 0 ? decimal(value) : capitalised(english_words(value));
}

std::string ordinal_text(long long value)
{
    if (value < 0) {
        return decimal(value);
    }
    std::string words = english_words(value);
    // Only the last word turns ordinal: "twenty-one" -> "twenty-first".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> irregular{
        {{"one", "first"},
         {"two", "second"},
         {"three", "third"},
         {"five", "fifth"},
         {"eight", "eighth"},
         {"nine", "ninth"},
         {"twelve", "twelfth"},
         {"zero", "zeroth"},
         {"four", "fourth"}}};
    // No cardinal in the list ends with another one, so the order of the rows does not matter.
    // Matching the end of the text covers compounds too: 112 turns "one hundred twelve" into "One
    // hundred twelfth".
    for (const auto& [cardinal, ordinal_word] : irregular) {
        if (words.ends_with(cardinal)) {
            return capitalised(words.substr(0, words.size() - cardinal.size()) +
                               std::string(ordinal_word));
        }
    }
    // The tens drop their "y": "twenty" becomes "Twentieth".
    if (words.ends_with("y")) {
        return capitalised(words.substr(0, words.size() - 1) + "ieth");
    }
    return capitalised(words + "th");
}

// Digits in a run of code points starting at `zero`, such as full-width ones.
std::string shifted_digits(long long value, char32_t zero)
{
    std::string out;
    for (char digit : decimal(value)) {
        // A minus sign has no place in the digit run and stays ASCII.
        out += digit == '-' ? std::string("-") : utf8(zero + static_cast<char32_t>(digit - '0'));
    }
    return out;
}

// Symbols for 1, 2, ... in order, then decimal.
std::string enclosed(long long value, char32_t one, long long count)
{
    // Relies on the symbols having consecutive code points: with ① as `one`, 3 gives ③. Zero,
    // negative numbers and those above `count` fall back to decimal.
    return value >= 1 && value <= count ? utf8(one + static_cast<char32_t>(value - 1))
                                        : decimal(value);
}

std::string from_list(long long value, std::initializer_list<std::string_view> symbols)
{
    if (value >= 1 && value <= static_cast<long long>(symbols.size())) {
        return std::string(*(symbols.begin() + (value - 1)));
    }
    return decimal(value);
}

// East Asian counting numbers: digits with the units ten, hundred, thousand
// inside groups of four digits, and ten-thousand and hundred-million between
// the groups.
struct CountingSystem {
    std::array<std::string_view, 10> digits;  // digits[0] fills gaps ("零")
    std::string_view zero;                    // the number 0 on its own
    std::array<std::string_view, 4> units;    // "", 十, 百, 千
    std::array<std::string_view, 3> groups;   // "", 万, 亿
    bool fill_gaps;                           // 一百零一 rather than 百一
    bool one_before_units;                    // 一百 rather than 百
    bool one_before_leading_ten;              // 一十一 rather than 十一
};

// Writes the number group by group from the highest, each as up to four digits with their units.
// With simplified_counting, 10203 splits into the groups 1 and 203: the first gives 一万, the second
// 零二百零三, since both its leading zero and its missing ten leave a gap. The upper limit is what
// three groups of four digits can hold.
std::string counting(long long value, const CountingSystem& system)
{
    if (value < 0 || value >= 1'000'000'000'000LL) {
        return decimal(value);
    }
    if (value == 0) {
        return std::string(system.zero);
    }
    std::array<long long, 3> groups{value % 10000, value / 10000 % 10000, value / 100'000'000};
    std::string out;
    bool gap = false;
    for (std::size_t group = groups.size(); group-- > 0;) {
        if (groups[group] == 0) {
            continue;
        }
        // Zeros that end one group must not put a filler into the next: 101000 is 十万一千.
        gap = false;
        long long rest = groups[group];
        for (std::size_t unit = 4; unit-- > 0;) {
            long long power = 1;
            for (std::size_t i = 0; i < unit; ++i) {
                power *= 10;
            }
            const long long digit = rest / power;
            rest %= power;
            if (digit == 0) {
                // Zeros before the first written digit are no gap. The filler waits for the next
                // non-zero digit, so a row of zeros yields just one and trailing zeros yield none.
                gap = gap || !out.empty();
                continue;
            }
            if (gap && system.fill_gaps) {
                out += system.digits[0];
            }
            gap = false;
            // The ten counts as leading only when nothing has been written yet: in Chinese
            // counting 10 is 十, but 110 is 一百一十.
            const bool leading_ten = unit == 1 && out.empty();
            // A one in the units place is written in every system, having no unit character to
            // stand for it; thus Japanese 10000 is 一万 while 110 is 百十.
            const bool write_one = unit == 0 || (leading_ten ? system.one_before_leading_ten
                                                             : system.one_before_units);
            if (digit != 1 || write_one) {
                out += system.digits[static_cast<std::size_t>(digit)];
            }
            out += system.units[unit];
        }
        out += system.groups[group];
    }
    return out;
}

constexpr std::array<std::string_view, 10> chinese_digits{"零", "一", "二", "三", "四",
                                                          "五", "六", "七", "八", "九"};
constexpr CountingSystem simplified_counting{
    chinese_digits, "〇", {"", "十", "百", "千"}, {"", "万", "亿"}, true, true, false};
constexpr CountingSystem traditional_counting{
    chinese_digits, "〇", {"", "十", "百", "千"}, {"", "萬", "億"}, true, true, false};
// Unlike the counting systems, this one writes the one even before a leading ten, so 10 is 壹拾.
constexpr CountingSystem simplified_legal{
    {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"},
    "零",
    {"", "拾", "佰", "仟"},
    {"", "万", "亿"},
    true,
    true,
    true};
constexpr CountingSystem japanese_counting{
    chinese_digits, "〇", {"", "十", "百", "千"}, {"", "万", "億"}, false, false, false};

// Replaces decimal digits one by one, without units: 10 gives 一〇, where counting gives 十.
std::string ideograph_digits(long long value)
{
    static constexpr std::array<std::string_view, 10> digits{"〇", "一", "二", "三", "四",
                                                             "五", "六", "七", "八", "九"};
    if (value < 0) {
        return decimal(value);
    }
    std::string out;
    for (char digit : decimal(value)) {
        out += digits[static_cast<std::size_t>(digit - '0')];
    }
    return out;
}

struct Format {
    std::string_view name;
    std::string (*render)(long long);
};

// The array's size is deduced, so a new format needs only another row. Renderers are plain
// function pointers, which is why the lambdas capture nothing and pass their extra arguments as
// constants.
constexpr std::array formats{
    Format{"decimal", decimal},
    Format{"decimalHalfWidth", decimal},
    Format{"decimalZero", decimal_zero},
    Format{"upperRoman", [](long long v) { return roman(v, true); }},
    Format{"lowerRoman", [](long long v) { return roman(v, false); }},
    Format{"upperLetter", [](long long v) { return letters(v, 'A'); }},
    Format{"lowerLetter", [](long long v) { return letters(v, 'a'); }},
    Format{"ordinal", ordinal},
    Format{"cardinalText", cardinal_text},
    Format{"ordinalText", ordinal_text},
    Format{"decimalEnclosedCircle", [](long long v) { return enclosed(v, U'①', 20); }},
    Format{"decimalEnclosedCircleChinese", [](long long v) { return enclosed(v, U'①', 20); }},
    Format{"decimalEnclosedFullstop", [](long long v) { return enclosed(v, U'⒈', 20); }},
    Format{"decimalEnclosedParen", [](long long v) { return enclosed(v, U'⑴', 20); }},
    Format{"decimalFullWidth", [](long long v) { return shifted_digits(v, U'０'); }},
    Format{"decimalFullWidth2", [](long long v) { return shifted_digits(v, U'０'); }},
    Format{"chineseCounting", [](long long v) { return counting(v, simplified_counting); }},
    Format{"chineseCountingThousand", [](long long v) { return counting(v, simplified_counting); }},
    Format{"chineseLegalSimplified", [](long long v) { return counting(v, simplified_legal); }},
    Format{"taiwaneseCounting", [](long long v) { return counting(v, traditional_counting); }},
    Format{"taiwaneseCountingThousand",
           [](long long v) { return counting(v, traditional_counting); }},
    Format{"japaneseCounting", [](long long v) { return counting(v, japanese_counting); }},
    Format{"ideographDigital", ideograph_digits},
    Format{"taiwaneseDigital", ideograph_digits},
    Format{"ideographTraditional",
           [](long long v) {
               return from_list(v, {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"});
           }},
    Format{"ideographZodiac",
           [](long long v) {
               return from_list(
                   v, {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"});
           }},
    Format{"none", nothing},
    Format{"bullet", nothing},
};

}  // namespace

// The name must match exactly, including case. For "none" and "bullet" the result holds an empty
// string, so callers must test whether there is a value, not whether the text is empty.
std::optional<std::string> format_number(std::string_view format, long long value)
{
    for (const Format& row : formats) {
        if (row.name == format) {
            return row.render(value);
        }
    }
    return std::nullopt;
}

}  // namespace vellumora::docx
