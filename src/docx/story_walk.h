#pragma once

#include "docx/document.h"

#include <vector>

namespace vellumora::docx {

// Appends the paragraphs under `parent`, a story's root or its body, in the
// order and with the places Document::all_paragraphs() gives them; `place`
// is the story's own (body for the main story).
void collect_placed_paragraphs(Document& doc, Node parent, Place place,
                               std::vector<PlacedParagraph>& out);
// As collect_placed_paragraphs() for the body, but passing over the body's
// own paragraphs and all they hold.
void collect_paragraphs_beside_body_paragraphs(Document& doc, Node body,
                                               std::vector<PlacedParagraph>& out);

}  // namespace vellumora::docx
