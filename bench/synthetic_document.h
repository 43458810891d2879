#pragma once

#include <cstddef>
#include <filesystem>

namespace vellumora::bench {

// Writes a .docx shaped like real office documents: chapter headings, body
// paragraphs of mixed Chinese and Latin text split into several differently
// formatted runs, numbered list items, small tables, a header and a footer.
// The same arguments always give the same bytes. Returns the size of the
// main part (word/document.xml) in bytes.
std::size_t write_synthetic_document(const std::filesystem::path& path, int paragraphs,
                                     unsigned seed);

}  // namespace vellumora::bench
