#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumora::docx::xml_input {

// The bytes of a part made ready for pugixml, which reads UTF-8 and checks
// no character: UTF-16, and a legacy encoding the declaration names, are
// converted (the latter through ICU); malformed UTF-8 and characters XML
// does not allow (control characters, U+FFFE, U+FFFF) are refused with
// vellumora::Error, "XML 格式错误 (...)".
std::string to_checked_utf8(std::string bytes);
// At most the bytes to_checked_utf8() holds beside `bytes` while converting them.
std::size_t conversion_bytes(std::string_view bytes);

// The line of byte `offset`, for messages.
std::size_t line_at(std::string_view text, std::size_t offset);

}  // namespace vellumora::docx::xml_input
