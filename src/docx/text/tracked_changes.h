#pragma once

#include "docx/text/visible_text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::docx {

// Who wrote the tracked changes of a run, and when ("2026-12-18T08:00:00Z").
struct RevisionMark {
    std::string author = "Vellumora";
    std::string date;
};

// One difference between two texts: the bytes [start, end) of the first give
// way to `inserted`.
struct TextEdit {
    std::size_t start;
    std::size_t end;
    std::string inserted;
    bool operator==(const TextEdit&) const = default;
};

// The fewest characters that change `before` into `after`, as edits in
// order: the characters both share in order stay (a longest common
// subsequence of characters, found between their common beginning and end;
// for long texts, these alone). Characters are UTF-8 sequences, never split.
std::vector<TextEdit> character_diff(std::string_view before, std::string_view after);

// Replaces the visible characters [start, end), which must lie in one
// stretch, by `replacement` as tracked changes, the characters that differ
// alone: those that go are a deletion (w:del, their text w:delText), those
// that come an insertion (w:ins) with the properties of the character
// before them. The model is not patched: positions at and after `start` are
// stale, those before it still hold.
// Each revision takes an id the document does not use yet.
void replace_tracked(Document& doc, VisibleText& visible, std::size_t start, std::size_t end,
                     std::string_view replacement, const RevisionMark& mark);

}  // namespace vellumora::docx
