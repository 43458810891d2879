#pragma once

#include "docx/document.h"
#include "docx/text/visible_text.h"
#include "model/step.h"
#include "processing/batch.h"
#include "processing/scope.h"
#include "processing/step_counts.h"
#include "regex/regex.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::processing {

// The formatting of one string-style rule, read and checked once per run.
struct StringStyle {
    std::string font;         // empty: font unchanged
    std::optional<int> size;  // half points; unset: size unchanged
    std::string size_error;   // set when the size is not one Word can take
    std::optional<std::string_view> color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string bg_color;  // the name, for the log line
    std::optional<std::string_view> highlight;
};

// The half points of a rule's size field (model::size_field); nothing for
// an empty field, which leaves the size alone. Throws vellumora::Error for a
// size the step cannot apply.
std::optional<int> style_size(const model::Json& field);

// Gives `run` (holding `text`) the rule's formatting. Throws when the rule's
// size is not one Word can take.
void apply_style_to_run(docx::Run& run, const StringStyle& style, std::string_view text,
                        RunObserver& observer);

// String-style rules compiled once. A rule whose pattern cannot be used keeps
// its warning, logged for every non-empty paragraph in scope. The constructor
// throws for a malformed record. Working on the body alone, apply() names
// the paragraphs elsewhere in which the rules would match.
//
// A paragraph of plain runs has its runs rebuilt around the matches; any
// other paragraph keeps its runs, split where a match begins and ends, so
// that nothing in it moves.
class StringStyleRules {
public:
    explicit StringStyleRules(const model::Json& rules, Scope scope = Scope::body);
    // Counts, per rule, the substrings styled.
    RuleCounts apply(docx::Document& doc, RunObserver& observer) const;

private:
    struct Rule {
        std::string pattern;
        std::optional<regex::Regex> regex;
        std::string warning;  // set when the pattern cannot be used
        StringStyle style;
    };
    struct Match {
        std::size_t start;
        std::size_t end;
        const Rule* rule;
    };
    // Whether the rules styled the paragraph; for one left alone, whether
    // any of them matches in it, with nothing styled.
    bool apply_to(const ScopedParagraph& scoped, std::vector<Match>& matches, RunObserver& observer,
                  RuleCounts& counts) const;
    static void arrange(std::vector<Match>& matches);
    static void rebuild(docx::Paragraph& paragraph, const docx::VisibleText& visible,
                        const std::vector<Match>& matches, RunObserver& observer);
    // The matches styled; none when the paragraph had to be restored.
    static std::size_t restyle_in_place(docx::Paragraph& paragraph, const std::string& label,
                                        docx::VisibleText& visible,
                                        std::vector<Match>& matches, RunObserver& observer);
    std::vector<Rule> rules_;
    Scope scope_;
};

RuleCounts apply_regex_string_style(docx::Document& doc, const model::Json& rules,
                                    RunObserver& observer);

}  // namespace vellumora::processing
