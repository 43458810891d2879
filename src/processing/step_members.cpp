/*
 * Parses decimal texts and, on top of that, reads numeric step members and holds them to a range
 * given by the caller.
 */
#include "processing/step_members.h"

#include "platform/error.h"

#include <charconv>
#include <cmath>

namespace vellumora::processing {

std::optional<double> decimal_number(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars would take a minus sign, so signs are refused here: "-1" gives nothing.
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The fixed format stops at an exponent, so "1e3" ends early and is refused; "inf" and "nan"
    // parse and fall to the last test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> number_member(const model::Step& step, std::string_view name,
                                    double lowest, double highest, std::string_view step_name)
{
    const model::Json* member = step.member(name);
    if (member == nullptr) {
        return std::nullopt;
    }
    std::optional<double> value;
    if (member->is_number()) {
        value = member->get<double>();
    } else if (member->is_string()) {
        value = decimal_number(member->get_ref<const std::string&>());
    }
    // An unreadable text and a number out of range share one message; both bounds themselves are
    // allowed.
    if (!value || !(*value >= lowest && *value <= highest)) {
        auto bound = [](double number) {
            std::string text = std::to_string(number);
            // to_string writes six decimals: 1.5 goes from "1.500000" to "1.5", and 28 from
            // "28.000000" to "28." and then "28".
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') text.pop_back();
            return text;
        };
        throw Error(std::string(step_name) + "的成员 \"" + std::string(name) + "\" 应为 " +
                    bound(lowest) + " 到 " + bound(highest) + " 之间的数: " + member->dump());
    }
    return value;
}

}  // namespace vellumora::processing
