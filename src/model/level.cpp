/*
 * Turns a heading level as stored in JSON into an integer. convert_level picks the conversion by
 * the value's JSON type: fractions go through integer_from_fraction, and texts through
 * whole_number, which decodes the UTF-8 into code points before looking at signs and digits. An
 * empty result and a thrown Error are different outcomes.
 */
#include "model/level.h"

#include "platform/error.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vellumora::model {
namespace {

std::vector<UChar32> code_points(std::string_view text)
{
    std::vector<UChar32> points;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        // U8_NEXT moves i past the sequence it reads and sets c negative when the bytes are
        // ill-formed; whole_number relies on that to refuse such text.
        U8_NEXT(bytes, i, length, c);
        points.push_back(c);
    }
    return points;
}

std::optional<json::Json> integer_from_fraction(double number)
{
    const double whole = std::trunc(number);
    // The bound lies just under 2^63 (about 9.223e18), so the cast below cannot overflow; NaN and
    // infinities stop here too. 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(whole) || std::fabs(whole) >= 9.2e18) {
        return std::nullopt;
    }
    return json::Json(static_cast<std::int64_t>(whole));
}

}  // namespace

std::optional<std::int64_t> whole_number(std::string_view text)
{
    const std::vector<UChar32> points = code_points(text);
    std::size_t begin = 0;
    std::size_t end = points.size();
    while (begin < end && u_isUWhiteSpace(points[begin])) ++begin;
    while (end > begin && u_isUWhiteSpace(points[end - 1])) --end;
    bool negative = false;
    if (begin < end && (points[begin] == '+' || points[begin] == '-')) {
        negative = points[begin] == '-';
        ++begin;
    }
    // Empty text, blanks alone or a sign alone hold no digits.
    if (begin == end) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (points[i] < 0 || u_charType(points[i]) != U_DECIMAL_DIGIT_NUMBER) {
            return std::nullopt;
        }
        const int digit = u_charDigitValue(points[i]);
        // A number this long is no level or size; refusing it beats wrapping.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    // The digits were held to the int64 maximum, so negating cannot overflow; -9223372036854775808
    // was therefore already refused at its last digit.
    return negative ? -value : value;
}

std::optional<json::Json> convert_level(const json::Json& level)
{
    switch (level.type()) {
        case json::Json::value_t::number_integer:
        case json::Json::value_t::number_unsigned:
            return level;
        case json::Json::value_t::number_float:
            return integer_from_fraction(level.get<double>());
        case json::Json::value_t::boolean:
            return json::Json(level.get<bool>() ? 1 : 0);
        case json::Json::value_t::string:
            if (const auto number = whole_number(level.get_ref<const std::string&>())) {
                return json::Json(*number);
            }
            return std::nullopt;
        default:
            throw Error(std::string("a heading level cannot be ") +
                        (level.is_null() ? "null" : std::string("an ") + level.type_name()));
    }
}

}  // namespace vellumora::model
