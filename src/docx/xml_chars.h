#pragma once

#include <cstdint>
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

}  // namespace vellumora::docx
