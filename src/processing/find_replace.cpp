#include "processing/paragraph_steps.h"

#include "docx/text/visible_text.h"
#include "processing/in_place_edit.h"
#include "processing/rule_fields.h"

#include <algorithm>

namespace vellumora::processing {

ReplaceRules::ReplaceRules(const model::Json& rules, Scope scope,
                           std::optional<docx::RevisionMark> tracked)
    : scope_(scope), tracked_(std::move(tracked))
{
    using Field = model::ReplaceField;
    for (const model::Json& rule : rule_list(&rules)) {
        expect_fields(rule, model::RuleKind::replace, "查找替换");
        const std::string& find = text_field(rule, Field::find, "查找替换规则的查找正则表达式");
        const std::string& replace = text_field(rule, Field::replace, "查找替换规则的替换内容");
        Rule prepared;
        prepared.pattern = find;
        try {
            regex::Regex compiled = regex::Regex::compile(find);
            prepared.replace = regex::Template::parse(replace, compiled);
            prepared.find = std::move(compiled);
        } catch (const regex::RegexError& e) {
            prepared.find.reset();
            prepared.replace.reset();
            prepared.warning = "    -> 警告: 查找正则表达式 '" + find + "' 有错误: " + e.what();
        }
        rules_.push_back(std::move(prepared));
    }
}

RuleCounts ReplaceRules::apply(docx::Document& doc, RunObserver& observer) const
{
    RuleCounts counts(rules_.size(), 0);
    if (rules_.empty()) {
        return counts;
    }
    // A text box's second form follows the first and is not counted again,
    // and a paragraph left alone reports nothing.
    MutedObserver muted;
    RuleCounts mirrored(rules_.size(), 0);
    visit_in_scope(doc, scope_, &observer, [&](const ScopedParagraph& scoped) {
        const bool quiet = scoped.mirror || scoped.left_alone;
        return apply_to(scoped, quiet ? muted : observer, scoped.mirror ? mirrored : counts);
    });
    return counts;
}

bool ReplaceRules::apply_to(const ScopedParagraph& scoped, RunObserver& observer,
                            RuleCounts& counts) const
{
    docx::Paragraph paragraph = scoped.paragraph;
    docx::VisibleText visible(paragraph);
    bool changed = false;
    for (std::size_t r = 0; r < rules_.size(); ++r) {
        const Rule& rule = rules_[r];
        if (!rule.find) {
            observer.log(rule.warning);
            continue;
        }
        const std::string& text = visible.text();
        if (visible.plain() && !tracked_) {
            // A paragraph of plain runs stays plain whatever the rules write.
            std::size_t matches = 0;
            const std::string replaced =
                rule.find->substitute(text, *rule.replace, &matches, regex::Utf8::known_valid);
            if (replaced == text) {
                continue;
            }
            if (scoped.left_alone) {
                return true;
            }
            rewrite(paragraph, visible, rule, replaced);
            counts[r] += matches;
            changed = true;
            visible = docx::VisibleText(paragraph);
            continue;
        }
        std::vector<regex::Replacement> replacements =
            rule.find->replacements(text, *rule.replace, regex::Utf8::known_valid);
        const std::size_t matches = replacements.size();
        std::erase_if(replacements, [&](const regex::Replacement& found) {
            return text.compare(found.span.start, found.span.end - found.span.start, found.text) ==
                   0;
        });
        if (replacements.empty()) {
            continue;
        }
        if (scoped.left_alone) {
            return true;
        }
        if (replace_in_place(paragraph, paragraph_label(scoped, text), visible, rule, replacements,
                             observer)) {
            counts[r] += matches;
            changed = true;
        }
    }
    return changed;
}

// The first run takes the whole new text and the others go. A numbering
// label written as text keeps its runs: they take the label's share of the
// new text, and the first run after them takes the rest.
void ReplaceRules::rewrite(docx::Paragraph& paragraph, const docx::VisibleText& visible,
                           const Rule& rule, const std::string& replaced)
{
    std::vector<docx::Run> runs = paragraph.runs();
    if (runs.empty()) {
        paragraph.append_run(replaced);
        return;
    }
    const std::string& text = visible.text();
    const std::size_t label_runs = visible.label_runs();
    const std::size_t label_end =
        label_runs == 0 ? 0 : new_label_end(text, visible.label_end(), rule);
    const std::string_view label = std::string_view(replaced).substr(0, label_end);
    const std::string_view rest = std::string_view(replaced).substr(label_end);
    if (label_runs > 0 && label != std::string_view(text).substr(0, visible.label_end())) {
        // A label the rule changed is one run; one it deleted is none.
        if (label.empty()) {
            paragraph.remove_run(runs.front());
        } else {
            runs.front().set_text(label);
        }
        for (std::size_t i = 1; i < label_runs; ++i) {
            paragraph.remove_run(runs[i]);
        }
    }
    if (label_runs > 0) {
        docx::VisibleText::record_label(paragraph, label_end);
    }
    if (label_runs == runs.size()) {
        if (!rest.empty()) {
            paragraph.append_run(rest);
        }
        return;
    }
    runs[label_runs].set_text(rest);
    for (std::size_t i = label_runs + 1; i < runs.size(); ++i) {
        paragraph.remove_run(runs[i]);
    }
}

// Where the label, the first `label` bytes of `text`, ends in the rule's
// result: a replacement whose match begins inside the label belongs to it,
// also where the match reaches on.
std::size_t ReplaceRules::new_label_end(const std::string& text, std::size_t label,
                                        const Rule& rule)
{
    std::size_t end = label;
    std::size_t removed = 0;
    std::size_t added = 0;
    for (const regex::Replacement& r :
         rule.find->replacements(text, *rule.replace, regex::Utf8::known_valid)) {
        if (r.span.start >= label) {
            break;
        }
        end = std::max(end, r.span.end);
        removed += r.span.end - r.span.start;
        added += r.text.size();
    }
    return end - removed + added;
}

// Each match is replaced inside the run where it begins, from the last match
// to the first so that the positions of those before stay valid. A rule any
// of whose matches would cross a structure is not applied to the paragraph.
// The model follows the edit, or reads the paragraph again when it was put
// back.
bool ReplaceRules::replace_in_place(docx::Paragraph& paragraph, const std::string& label,
                                    docx::VisibleText& visible, const Rule& rule,
                                    const std::vector<regex::Replacement>& replacements,
                                    RunObserver& observer) const
{
    for (const regex::Replacement& r : replacements) {
        if (!visible.in_one_stretch(r.span.start, r.span.end)) {
            observer.log(crossing_warning(label, "查找正则表达式 '" + rule.pattern + "' 的匹配",
                                          "此规则未应用于该段"));
            return false;
        }
    }
    std::string expected = visible.text();
    for (auto r = replacements.rbegin(); r != replacements.rend(); ++r) {
        expected.replace(r->span.start, r->span.end - r->span.start, r->text);
    }
    docx::SavedParagraph saved(paragraph);
    for (auto r = replacements.rbegin(); r != replacements.rend(); ++r) {
        // A numbering label written as text is no revision: Word has none
        // for it.
        if (tracked_ && r->span.start >= visible.label_end()) {
            docx::replace_tracked(paragraph.document(), visible, r->span.start, r->span.end,
                                  r->text, *tracked_);
        } else {
            visible.replace(r->span.start, r->span.end, r->text);
        }
    }
    if (keep_or_restore(paragraph, saved, expected, label, observer)) {
        // Tracked changes leave the model behind them.
        if (tracked_) {
            visible = docx::VisibleText(paragraph);
        }
        return true;
    }
    visible = docx::VisibleText(paragraph);
    return false;
}

RuleCounts apply_regex_replace(docx::Document& doc, const model::Json& rules, RunObserver& observer)
{
    return ReplaceRules(rules).apply(doc, observer);
}

}  // namespace vellumora::processing
