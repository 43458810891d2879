#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumora::platform {

// The offset of the first byte that does not belong to well-formed UTF-8
// (overlong forms, surrogates and code points above U+10FFFF included), or
// nothing when the whole text is well-formed.
std::optional<std::size_t> find_invalid_utf8(std::string_view text);

// `text` with every byte that is not well-formed UTF-8 replaced by U+FFFD,
// for showing text of unknown origin (a path as the system passed it).
std::string replace_invalid_utf8(std::string_view text);

}  // namespace vellumora::platform
