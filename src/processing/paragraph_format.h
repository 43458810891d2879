#pragma once

#include "docx/document.h"
#include "model/step.h"
#include "processing/scope.h"
#include "regex/regex.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace vellumora::processing {

// Spacing before or after a paragraph.
struct ParagraphSpacing {
    bool in_lines;  // else points
    double value;
};

// Line spacing as Word stores it: w:line and w:lineRule.
struct LineSpacing {
    int line;          // 240ths of a line for "auto", else twips
    std::string rule;  // "auto", "exact", "atLeast"
};

// What a paragraph format step sets; a setting left unset stays as it is.
struct ParagraphFormat {
    std::optional<std::string> alignment;  // w:jc
    std::optional<double> first_line_chars;
    std::optional<LineSpacing> line_spacing;
    std::optional<ParagraphSpacing> before;
    std::optional<ParagraphSpacing> after;
    // Only the paragraphs whose text it finds; they get the format directly.
    std::shared_ptr<const regex::Regex> pattern;
    Scope scope = Scope::body;
};

// The settings of a paragraph format step: "alignment" ("left", "center",
// "right", "justify", "distribute"), "first_line_chars" (a number of
// characters), "line_spacing" ({"rule": "single", "one_and_half", "double",
// "multiple", "exactly" or "at_least", "value": lines or points}),
// "space_before" and "space_after" ({"unit": "lines" or "points", "value"}),
// "pattern" and "scope". Throws vellumora::Error naming the member it cannot
// use.
ParagraphFormat read_paragraph_format(const model::Step& step);

// The body-text paragraphs in scope (those of the style "Normal" and of the
// styles based on it that are no headings) get the format: it is set in
// "Normal" and the same direct properties are removed from them, so that
// they all show it. With a pattern, only the paragraphs whose text it finds
// get it, as direct properties. Returns the number of paragraphs formatted.
std::size_t apply_paragraph_format(docx::Document& doc, const ParagraphFormat& format);

}  // namespace vellumora::processing
