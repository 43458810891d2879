#pragma once

#include "docx/xml/xml_node.h"

#include <string>
#include <string_view>

namespace vellumora::docx {

// The character data of an element such as w:t, appended to `out`.
void append_text_content(Node element, std::string& out);

// Replaces the character data of an element such as w:t by `content`, which
// must be fit for XML, with xml:space="preserve" where blanks need it.
void set_text_content(Node element, std::string_view content);

// Whether a w:t holding `text` needs xml:space="preserve" to keep its blanks.
bool needs_space_preserve(std::string_view text);

// The text of a run: w:t as it stands, w:tab as "\t", w:br and w:cr as "\n".
void append_run_text(Node run, std::string& out);

// Replaces the text elements of a run (w:t, w:tab, w:br, w:cr) by `text`,
// where the first of them stood; other children such as w:rPr or drawings
// stay. Characters XML cannot carry are dropped, and malformed UTF-8 becomes
// U+FFFD, so the part always stays well-formed.
void replace_run_text(Node run, std::string_view text);

// Writes `text` into `run` as w:t, w:tab and w:br elements before `before`,
// or at the end of the run when it is empty, repaired as replace_run_text does.
void insert_run_text(Node run, Node before, std::string_view text);

// Whether the run holds nothing but its properties and text elements, so
// that removing it loses no drawing, field character or note reference.
bool holds_only_text(Node run);

}  // namespace vellumora::docx
