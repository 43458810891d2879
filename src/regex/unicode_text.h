#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumora::regex {

// Pattern and template text as code points, so positions in messages count
// characters the way the user sees them.
std::u32string decode_utf8(std::string_view text);  // throws RegexError
void append_utf8(std::string& out, char32_t character);
std::string encode_utf8(std::u32string_view text);
bool is_valid_utf8(std::string_view text);

// A group name must be an identifier (letters, digits and underscore in the
// Unicode sense, not starting with a digit).
bool is_identifier(std::u32string_view name);

// A group number written the lenient way rule authors have used: blanks
// around it, a sign, any decimal digits and underscores between digits.
// Nothing when the text is no integer at all.
std::optional<long long> parse_group_number(std::u32string_view text);

// ASCII character classes of the escape syntax shared by patterns and
// templates.
bool is_ascii_letter(char32_t c);
bool is_digit(char32_t c);
bool is_octal(char32_t c);
bool is_hex(char32_t c);

// The character that \a \f \n \r \t \v and \\ stand for in both patterns
// and templates; \b differs between them and is left to the caller.
std::optional<char32_t> control_escape(char32_t letter);

// The character with this Unicode name or alias, matched case-insensitively.
std::optional<char32_t> character_named(std::u32string_view name);

}  // namespace vellumora::regex
