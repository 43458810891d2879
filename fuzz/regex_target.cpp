// Pattern, text and replacement template from bytes separated by NUL: parse,
// compile, match, find all, substitute.
#include "fuzz_target.h"
#include "regex/regex.h"

#include <string_view>

namespace vellumora::fuzz {

void regex_dialect(const std::uint8_t* data, std::size_t size)
{
    // The fields come in the order pattern, text, replacement, and anything after a third NUL is
    // ignored. The views point into data, so nothing is copied here.
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const auto next_field = [&] {
        const std::size_t end = rest.find('\0');
        const std::string_view field = rest.substr(0, end);
        // Without another NUL the field takes all that is left and later fields are empty: "a",
        // NUL, "b" gives pattern "a", text "b" and an empty replacement.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return field;
    };
    const std::string_view pattern = next_field();
    const std::string_view text = next_field();
    const std::string_view replacement = next_field();

    (void)regex::validate(pattern);
    // A RegexError is an accepted outcome for a bad pattern or template; other exceptions escape.
    try {
        const regex::Regex compiled = regex::Regex::compile(pattern);
        (void)compiled.match_at_start(text);
        (void)compiled.find_all(text);
        const regex::Template parsed = regex::Template::parse(replacement, compiled);
        std::size_t count = 0;
        (void)compiled.substitute(text, parsed, &count);
    } catch (const regex::RegexError&) {
    }
}

}  // namespace vellumora::fuzz
