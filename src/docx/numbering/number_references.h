#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace vellumora::docx {

class Paragraph;

// Names of the bookmarks that start inside the paragraph.
void collect_bookmarks(const Paragraph& paragraph, std::unordered_set<std::string>& names);

// Turns every REF field that shows the paragraph number of one of the named
// bookmarks (switches \n, \r, \w) into its shown result as plain text: once
// the number is text, updating such a field would leave it empty.
void freeze_number_references(std::vector<Paragraph>& paragraphs,
                              const std::unordered_set<std::string>& bookmarks);

}  // namespace vellumora::docx
