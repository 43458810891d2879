#pragma once

#include "docx/text/visible_text.h"
#include "processing/batch.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumora::processing {

// Paragraphs that hold more than plain runs (hyperlinks, fields, content
// controls, tracked changes, pictures, hidden text) are edited in place by the
// text steps; these helpers name such a paragraph in warnings and check the
// result of an edit.

// "第 {number} 段「{beginning of its text}」", `number` counting body
// paragraphs from 1.
std::string paragraph_label(std::size_t number, std::string_view text);

// The warning for a match that would cross a field, content control,
// hyperlink, tracked change or fixed object: "    -> 警告: {label}中{what}跨越…".
std::string crossing_warning(const std::string& label, const std::string& what,
                             std::string_view consequence);

// Whether the paragraph now reads `expected`. Otherwise the edit went wrong:
// the paragraph is put back as it was and a warning is logged.
bool keep_or_restore(docx::Paragraph& paragraph, docx::SavedParagraph& saved,
                     const std::string& expected, const std::string& label, RunObserver& observer);

}  // namespace vellumora::processing
