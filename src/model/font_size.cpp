/*
 * Converts font sizes from text or JSON into whole half points, and half points back into text.
 * Text is trimmed, looked up among the Chinese size names and only then read as a number, while
 * JSON numbers are doubled directly; both kinds of number must pass the same range check. Counting
 * in half points keeps 10.5 points exact, as the integer 21.
 */
#include "model/font_size.h"

#include "platform/error.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vellumora::model {
namespace {

constexpr auto sizes = std::to_array<NamedSize>({
    {"初号", 84}, {"小初", 72}, {"一号", 52}, {"小一", 48}, {"二号", 44}, {"小二", 36},
    {"三号", 32}, {"小三", 30}, {"四号", 28}, {"小四", 24}, {"五号", 21}, {"小五", 18},
    {"六号", 15}, {"小六", 13}, {"七号", 11}, {"八号", 10},
});

bool in_range(std::int64_t half_points)
{
    return half_points >= smallest_half_points && half_points <= largest_half_points;
}

// Steps over whole code points from both ends, so that blanks of several bytes, such as the
// ideographic space, go as well. Malformed bytes give a negative code point and end the trimming.
// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, 0, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

// Decimal digits of any script, an optional stop ('.' or the full-width
// '．') and more digits; the value in half points when it is a whole
// number of them.
std::optional<std::int64_t> half_points_of_number(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    std::int64_t scale = 1;
    bool after_stop = false;
    bool any_digit = false;
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // The stop may lead or trail: ".5" and "5." both pass, while a lone "." fails later for
        // want of a digit.
        if (c == '.' || c == 0xFF0E) {
            if (after_stop) return std::nullopt;
            after_stop = true;
            continue;
        }
        if (c < 0 || u_charType(c) != U_DECIMAL_DIGIT_NUMBER) {
            return std::nullopt;
        }
        any_digit = true;
        const int digit = u_charDigitValue(c);
        // Far beyond the range already: refuse before the numbers overflow.
        if (after_stop) {
            // Seven digits after the stop are accepted; the eighth is refused, even if it is a
            // zero.
            if (scale > 1'000'000) return std::nullopt;
            fraction = fraction * 10 + digit;
            scale *= 10;
        } else {
            if (whole > largest_half_points) return std::nullopt;
            whole = whole * 10 + digit;
        }
    }
    // "10.5" gives whole 10, fraction 5 and scale 10: 5 * 2 divides evenly by 10, and the result
    // is 20 + 1 = 21. "10.25" leaves 50 % 100 and is refused.
    if (!any_digit || (fraction * 2) % scale != 0) {
        return std::nullopt;
    }
    return whole * 2 + fraction * 2 / scale;
}

std::string accepted_sizes()
{
    return "1 到 1638 之间的磅值（可带 .5，如 10.5）或中文字号（初号 到 八号，如 五号、小四）";
}

}  // namespace

std::span<const NamedSize> named_sizes() { return sizes; }

std::optional<int> parse_size(std::string_view text)
{
    const std::string_view size = trimmed(text);
    if (const auto named = std::ranges::find(sizes, size, &NamedSize::name);
        named != sizes.end()) {
        return named->half_points;
    }
    // A sign a whole number of points was once accepted with.
    const std::optional<std::int64_t> half_points =
        half_points_of_number(size.starts_with('+') ? size.substr(1) : size);
    if (!half_points || !in_range(*half_points)) {
        return std::nullopt;
    }
    return static_cast<int>(*half_points);
}

std::optional<int> size_field(const json::Json& field)
{
    std::optional<int> half_points;
    if (field.is_string()) {
        const std::string& text = field.get_ref<const std::string&>();
        // Empty text means that no size is set and is no error. Text of blanks alone is not empty
        // here, so it fails to parse and throws below.
        if (text.empty()) {
            return std::nullopt;
        }
        half_points = parse_size(text);
    } else if (field.is_number()) {
        const double doubled = field.get<double>() * 2;
        // Infinity equals its own truncation, so it needs the separate test. The clamp comes
        // before the cast because converting a double beyond the integer's range is undefined.
        // 10.5 doubles to 21 and may pass; 10.3 doubles to 20.6 and is refused.
        if (std::isfinite(doubled) && doubled == std::trunc(doubled) &&
            in_range(static_cast<std::int64_t>(std::clamp(doubled, -1.0, 1e6)))) {
            half_points = static_cast<int>(doubled);
        }
    }
    if (!half_points) {
        throw Error("字号应为 " + accepted_sizes() + ": " + field.dump());
    }
    return half_points;
}

std::string describe_points(int half_points)
{
    // 21 gives "10" and then ".5"; 24 gives plain "12".
    std::string text = std::to_string(half_points / 2);
    if (half_points % 2 != 0) {
        text += ".5";
    }
    return text;
}

}  // namespace vellumora::model
