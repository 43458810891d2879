#pragma once

#include "docx/document.h"

#include <cstddef>

namespace vellumora::docx {

// What becomes of a document's tracked changes, as Word's "接受所有修订" and
// "拒绝所有修订" do: accepted, insertions and moved-to text stay and
// deletions and moved-from text go; rejected, the other way round, and every
// property change gives back the properties it recorded. Comments stay.
enum class RevisionChoice { accept, reject };

// Resolves every revision of every story: the body with its tables and text
// boxes, the headers and footers, the notes, the comments, the styles and
// the numbering. A paragraph whose mark goes (a deleted mark accepted, an
// inserted one rejected) is joined with the paragraph after it, which keeps
// its own properties; a table row whose mark goes is removed. Returns how
// many revisions there were; move ranges and custom XML ranges are only
// marks and not counted. Throws vellumora::Error for a story that cannot be
// read.
std::size_t resolve_revisions(Document& doc, RevisionChoice choice);

// The same within one part's tree, below `root`.
std::size_t resolve_revisions(Node root, RevisionChoice choice);

}  // namespace vellumora::docx
