#pragma once

#include <string_view>

namespace vellumora::docx {

class XmlPart;

// The package's content types part, which says what each part holds.
inline constexpr std::string_view content_types_part_name = "[Content_Types].xml";
inline constexpr std::string_view content_types_namespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";

// Makes the content types part `types` give the part `part_name` ("word/
// styles.xml") the type `content_type`. Left as it is when the part's
// Override, or without one the Default for its extension, says so already;
// otherwise its Override is corrected or one is added. Names, extensions and
// types compare without regard to case, as packages have them.
void declare_content_type(XmlPart& types, std::string_view part_name,
                          std::string_view content_type);

}  // namespace vellumora::docx
