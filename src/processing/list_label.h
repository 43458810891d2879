#pragma once

#include "docx/document.h"

#include <cstddef>
#include <vector>

namespace vellumora::processing {

// A numbering label that removing automatic numbering wrote as text stands
// in the leading runs of its paragraph, formatted as the label showed. The
// text steps keep it apart from the paragraph's own text, which follows it
// in runs of its own formatting.

// How many of `runs` (the paragraph's runs, in order) hold exactly the
// label: 0 when the paragraph has none, or when edits merged it with the
// text after it.
std::size_t label_run_count(const docx::Paragraph& paragraph, const std::vector<docx::Run>& runs);

}  // namespace vellumora::processing
