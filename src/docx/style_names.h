#pragma once

#include <string>
#include <string_view>

namespace vellumora::docx {

// The name Word shows for a stored style name: its built-in styles are
// stored in lower case ("heading 1") and shown capitalised ("Heading 1");
// every other name is shown as stored.
std::string displayed_style_name(std::string_view stored);

}  // namespace vellumora::docx
