#include "processing/paragraph_steps.h"

namespace vellumora::processing {

// Removing the numbering while keeping its text would mean rendering every
// list level's number format into the paragraph text; until that is built
// the step keeps numbered paragraphs exactly as they are.
void remove_automatic_numbering(docx::Document&) {}

}  // namespace vellumora::processing
