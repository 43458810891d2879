/*
 * Converts between UTF-8 and code points and classifies the characters that patterns and templates
 * are written with. One strict decoder serves both the converting and the validating function, so
 * they accept exactly the same text; the first throws on a malformed sequence and the second
 * returns false. Group names, group numbers and character names follow Unicode rules through ICU,
 * whereas the letter and digit tests for escapes are plain ASCII.
 */
#include "regex/unicode_text.h"

#include "regex/regex.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>

namespace vellumora::regex {

namespace {

// Decodes one character at `index`; nothing for a malformed sequence.
std::optional<char32_t> decode_at(std::string_view text, std::size_t& index)
{
    // Needs index < text.size(). `index` moves only on success, so after a failure it still marks
    // the first byte of the bad sequence, which decode_utf8() puts in its message.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(index);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value that needs this many bytes. It exposes overlong forms: C0 80 decodes to
    // 0, below 0x80, and is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        // Continuation bytes (80 to BF) can't start a character, and F8 to FF don't occur in
        // UTF-8.
        return std::nullopt;
    }
    if (index + length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(index + i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (byte(index + i) & 0x3F);
    }
    // Refuses overlong forms, values past the last code point, and surrogates, which UTF-8 may not
    // encode.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    index += length;
    return value;
}

bool is_python_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::u32string decode_utf8(std::string_view text)
{
    std::u32string out;
    // A character takes at least one byte, so the byte count is enough room for the code points.
    out.reserve(text.size());
    std::size_t index = 0;
    while (index < text.size()) {
        const auto character = decode_at(text, index);
        if (!character) {
            throw RegexError("the text is not valid UTF-8 (byte " + std::to_string(index) + ")");
        }
        out.push_back(*character);
    }
    return out;
}

void append_utf8(std::string& out, char32_t c)
{
    // Expects a valid code point and doesn't test for surrogates or values above 0x10FFFF. U+00E9
    // takes the two-byte branch and becomes C3 A9.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode_utf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        append_utf8(out, c);
    }
    return out;
}

bool is_valid_utf8(std::string_view text)
{
    std::size_t index = 0;
    while (index < text.size()) {
        if (!decode_at(text, index)) {
            return false;
        }
    }
    return true;
}

bool is_identifier(std::u32string_view name)
{
    if (name.empty()) {
        return false;
    }
    const auto start = [](char32_t c) {
        // The underscore is named because XID_Start doesn't include it; XID_Continue does, so
        // `rest` needs no such case.
        return c == U'_' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_XID_START);
    };
    const auto rest = [](char32_t c) {
        return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_XID_CONTINUE);
    };
    return start(name.front()) && std::all_of(name.begin() + 1, name.end(), rest);
}

std::optional<long long> parse_group_number(std::u32string_view text)
{
    while (!text.empty() && is_python_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_python_space(text.back())) {
        text.remove_suffix(1);
    }
    // The sign is taken off after the blanks, so " -1 " is read but "- 1" is not, as a blank
    // inside fails the digit test. "-0" gives 0.
    bool negative = false;
    if (!text.empty() && (text.front() == U'+' || text.front() == U'-')) {
        negative = text.front() == U'-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    // An underscore must follow a digit and be followed by one: "1_0" is 10, while "_1", "1__0"
    // and "1_" give nothing.
    bool after_digit = false;
    for (const char32_t c : text) {
        if (c == U'_') {
            if (!after_digit) {
                return std::nullopt;
            }
            after_digit = false;
            continue;
        }
        // Decimal digits of other scripts count as well, unlike in is_digit().
        const int digit = u_charDigitValue(static_cast<UChar32>(c));
        if (digit < 0 || u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) {
            return std::nullopt;
        }
        // Any number this large is an invalid group anyway; keep it saturated.
        value = std::min(value * 10 + digit, 1LL << 40);
        after_digit = true;
    }
    // Still false here if the text ended in an underscore.
    if (!after_digit) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<char32_t> character_named(std::u32string_view name)
{
    std::string upper;
    for (const char32_t c : name) {
        // Unicode character names are plain ASCII, so other input can't match, and upper-casing
        // needs no locale.
        if (c >= 0x80) {
            return std::nullopt;
        }
        upper.push_back(static_cast<char>(c >= U'a' && c <= U'z' ? c - 32 : c));
    }
    struct Alias {
        std::string_view name;
        char32_t character;
    };
    static constexpr Alias aliases[] =
#include "regex/name_aliases.inc"
        ;
    // The binary search needs the included table sorted by name in byte order; an entry out of
    // place might not be found. The table is asked before ICU, so its entries win.
    const auto alias = std::lower_bound(
        std::begin(aliases), std::end(aliases), upper,
        [](const Alias& entry, const std::string& key) { return entry.name < key; });
    if (alias != std::end(aliases) && alias->name == upper) {
        return alias->character;
    }
    for (const UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        // Reset for each attempt, because ICU functions return at once when handed a status that
        // already reports failure.
        UErrorCode status = U_ZERO_ERROR;
        const UChar32 found = u_charFromName(choice, upper.c_str(), &status);
        if (U_SUCCESS(status)) {
            return static_cast<char32_t>(found);
        }
    }
    return std::nullopt;
}

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_octal(char32_t c) { return c >= U'0' && c <= U'7'; }
bool is_hex(char32_t c)
{
    return is_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

std::optional<char32_t> control_escape(char32_t letter)
{
    switch (letter) {
        case U'a':
            return 0x07;
        case U'f':
            return 0x0C;
        case U'n':
            return 0x0A;
        case U'r':
            return 0x0D;
        case U't':
            return 0x09;
        case U'v':
            return 0x0B;
        case U'\\':
            return U'\\';
        // Nothing here means no control escape, and the caller decides: a template rejects other
        // ASCII letters and keeps other characters with their backslash.
        default:
            return std::nullopt;
    }
}

}  // namespace vellumora::regex
