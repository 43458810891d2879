#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumora::docx {

// `text` without the characters XML cannot hold (control characters such as
// U+0001, U+FFFE), with malformed UTF-8 as U+FFFD. Text that needs no repair,
// the usual case, is returned as it is; otherwise `repaired` receives the
// repaired copy and the result views it.
std::string_view xml_safe(std::string_view text, std::string& repaired);

// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, std::uint32_t code);

// The code point of the well-formed UTF-8 sequence at `at`, advancing past
// it; std::nullopt, with `at` unmoved, for a malformed one (overlong forms,
// surrogates and values beyond U+10FFFF included).
std::optional<std::uint32_t> decode_utf8(std::string_view text, std::size_t& at);

// Where, from `at` on, the first byte stands that is not plainly allowed in
// XML: printable ASCII, passed over eight bytes at a time, and well-formed
// three-byte sequences led by E1 to EC (U+1000 to U+CFFF, CJK included) are;
// what else there is needs decoding. The size of `text` when all is plain.
std::size_t skip_plain(std::string_view text, std::size_t at);

// Where, from `at` on, the first control character (a byte below 0x20: a
// tab or a line end in text that is safe for XML) stands, eight bytes at a
// time; the size of `text` when there is none.
std::size_t find_control(std::string_view text, std::size_t at);

// Whether XML 1.0 allows the character: tab, line feed, carriage return and
// everything from U+0020 but surrogates, U+FFFE and U+FFFF.
bool allowed_in_xml(std::uint32_t code);

}  // namespace vellumora::docx
