#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumora::docx {

// A list counter's value written in one of WordprocessingML's number formats
// (w:numFmt), as Word writes it: "upperRoman" 4 gives "IV", "chineseCounting"
// 101 gives "一百零一". Formats that run out of symbols (enclosed digits past
// 20, the ten heavenly stems, values below their first symbol) fall back to
// plain decimal, as Word does. std::nullopt for a format this table lacks.
std::optional<std::string> format_number(std::string_view format, long long value);

}  // namespace vellumora::docx
