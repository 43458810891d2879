#pragma once

#include "docx/document.h"
#include "docx/text/tracked_changes.h"
#include "docx/text/visible_text.h"
#include "model/step.h"
#include "processing/batch.h"
#include "processing/scope.h"
#include "processing/step_counts.h"
#include "regex/regex.h"

#include <optional>
#include <string>
#include <vector>

namespace vellumora::processing {

// Paragraphs whose style name begins with "Heading" get the style "Normal";
// returns how many. Throws when a heading paragraph exists and the document
// has no "Normal".
std::size_t convert_headings_to_text(docx::Document& doc);

// Every numbered paragraph of the main story gets its label as text at its
// start, formatted and indented as it showed, and its numbering switched off.
// A document without readable numbering definitions passes unchanged.
// Returns the number of labels written.
std::size_t remove_automatic_numbering(docx::Document& doc);

// The "Normal" style and every run of every body paragraph get the font.
// Reaching the whole document, every run of every paragraph gets it, and so
// do the styles of the paragraphs of headers, footers, notes and comments.
// A document without a styles part gets one holding "Normal", as Word reads
// it; one whose styles part lacks "Normal" makes it throw, before changing
// anything. Returns the number of runs and styles given the font. With a
// `latin_font`, Latin letters and digits take that one and only East Asian
// text takes `font_name`. With a size (in half points), they all get that
// size too, so that the body text and what is measured in its characters
// (a first-line indent) agree.
std::size_t set_document_font(docx::Document& doc, const std::string& font_name,
                              Scope scope = Scope::body, RunObserver* observer = nullptr,
                              const std::string& latin_font = {},
                              std::optional<int> size_half_points = std::nullopt);

// Heading rules compiled once, for every paragraph of every document of a run.
// The constructor throws for a malformed record or an invalid pattern.
class HeadingRules {
public:
    explicit HeadingRules(const model::Json& rules);
    // The first rule matching at the start of a paragraph's text decides; its
    // "Heading {level}" style is given when the document has it. A rule whose
    // pattern is invalid fails the operation when a paragraph reaches it.
    // Counts, per rule, the paragraphs given a level.
    RuleCounts apply(docx::Document& doc) const;

private:
    struct Rule {
        std::optional<regex::Regex> regex;
        std::string style_name;
        std::string error;  // why the pattern was rejected, when it was
    };
    std::vector<Rule> rules_;
};

RuleCounts apply_regex_headings(docx::Document& doc, const model::Json& rules);

// Find-and-replace rules compiled once. A rule whose pattern or template the
// engine rejects is kept with its warning, logged for every paragraph in
// scope. The constructor throws for a malformed record. Working on the body
// alone, apply() names the paragraphs elsewhere the rules would change.
//
// A paragraph of plain runs is rewritten whole: its first run takes the new
// text, or the first after a numbering label written as text. Any other paragraph is edited in place, match by match, so that its
// hyperlinks, fields, content controls, tracked changes and pictures keep
// their text and their place.
class ReplaceRules {
public:
    // With a revision mark, the replacements are tracked changes by it.
    explicit ReplaceRules(const model::Json& rules, Scope scope = Scope::body,
                          std::optional<docx::RevisionMark> tracked = std::nullopt);
    // Counts, per rule, the matches replaced.
    RuleCounts apply(docx::Document& doc, RunObserver& observer) const;

private:
    struct Rule {
        std::string pattern;
        std::optional<regex::Regex> find;
        std::optional<regex::Template> replace;
        std::string warning;  // set when the engine rejected the rule
    };
    // Whether the rules changed the paragraph; for one left alone, whether
    // they would have, with nothing changed.
    bool apply_to(const ScopedParagraph& scoped, RunObserver& observer, RuleCounts& counts) const;
    static void rewrite(docx::Paragraph& paragraph, const docx::VisibleText& visible,
                        const Rule& rule, const std::string& replaced);
    static std::size_t new_label_end(const std::string& text, std::size_t label, const Rule& rule);
    bool replace_in_place(docx::Paragraph& paragraph, const std::string& label,
                          docx::VisibleText& visible, const Rule& rule,
                          const std::vector<regex::Replacement>& replacements,
                          RunObserver& observer) const;
    std::vector<Rule> rules_;
    Scope scope_;
    std::optional<docx::RevisionMark> tracked_;
};

RuleCounts apply_regex_replace(docx::Document& doc, const model::Json& rules,
                               RunObserver& observer);

}  // namespace vellumora::processing
