#include "processing/string_style.h"

#include "docx/run_properties.h"
#include "docx/text/visible_text.h"
#include "model/colors.h"
#include "model/font_size.h"
#include "model/level.h"
#include "platform/error.h"
#include "processing/in_place_edit.h"
#include "processing/rule_fields.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vellumora::processing {

std::optional<int> style_size(const model::Json& field) { return model::size_field(field); }

namespace {

// A size the step cannot apply fails the document at the rule's first match.
void read_size(const model::Json& field, StringStyle& style)
{
    try {
        style.size = style_size(field);
    } catch (const Error& e) {
        style.size_error = e.what();
    }
}

bool flag_field(const model::Json& rule, std::size_t index, std::string_view what)
{
    const model::Json& field = rule.at(index);
    if (!field.is_boolean()) {
        throw Error("字符串样式规则的" + std::string(what) + "不是 true 或 false: " + field.dump());
    }
    return field.get<bool>();
}

std::string optional_text(const model::Json& field)
{
    return field.is_string() ? field.get<std::string>() : std::string();
}

// Every property of the rule but the highlight's log line.
void format_run(docx::Run& run, const StringStyle& style)
{
    if (!style.size_error.empty()) {
        throw Error(style.size_error);
    }
    docx::RunFormat format;
    if (!style.font.empty()) {
        format.font = style.font;
    }
    format.half_points = style.size;
    format.color = style.color;
    format.bold = style.bold;
    format.italic = style.italic;
    format.underline = style.underline;
    format.highlight = style.highlight;
    run.set_format(format);
}

void log_highlight(const StringStyle& style, std::string_view text, RunObserver& observer)
{
    if (style.highlight) {
        observer.log("    -> 应用背景色到匹配文本 '" + std::string(text) + "': " + style.bg_color);
    }
}

}  // namespace

void apply_style_to_run(docx::Run& run, const StringStyle& style, std::string_view text,
                        RunObserver& observer)
{
    format_run(run, style);
    log_highlight(style, text, observer);
}

StringStyleRules::StringStyleRules(const model::Json& rules, Scope scope) : scope_(scope)
{
    using Field = model::StringStyleField;
    for (const model::Json& rule : rule_list(&rules)) {
        expect_fields(rule, model::RuleKind::string_style, "字符串样式");
        Rule prepared;
        const model::Json& pattern = rule[Field::regex];
        prepared.pattern = pattern.is_string() ? pattern.get<std::string>() : pattern.dump();
        if (!pattern.is_string()) {
            prepared.warning = "    -> 警告: 应用样式时出错: 正则表达式不是文本: " + pattern.dump();
        } else {
            const std::string& text = pattern.get_ref<const std::string&>();
            try {
                prepared.regex = regex::Regex::compile(text);
            } catch (const regex::RegexError& e) {
                prepared.warning = "    -> 警告: 正则表达式 '" + text + "' 有错误: " + e.what();
            }
        }
        StringStyle& style = prepared.style;
        style.font = text_field(rule, Field::font, "字符串样式规则的字体");
        read_size(rule[Field::size], style);
        style.color = model::color_for(optional_text(rule[Field::color]));
        style.bold = flag_field(rule, Field::bold, "粗体");
        style.italic = flag_field(rule, Field::italic, "斜体");
        style.underline = flag_field(rule, Field::underline, "下划线");
        style.bg_color = optional_text(rule[Field::bg_color]);
        style.highlight = model::highlight_for(style.bg_color);
        rules_.push_back(std::move(prepared));
    }
}

RuleCounts StringStyleRules::apply(docx::Document& doc, RunObserver& observer) const
{
    std::vector<Match> matches;
    RuleCounts counts(rules_.size(), 0);
    // A text box's second form follows the first and is not counted again,
    // and a paragraph left alone reports nothing.
    MutedObserver muted;
    RuleCounts mirrored(rules_.size(), 0);
    visit_in_scope(doc, scope_, &observer, [&](const ScopedParagraph& scoped) {
        const bool quiet = scoped.mirror || scoped.left_alone;
        return apply_to(scoped, matches, quiet ? muted : observer,
                        scoped.mirror ? mirrored : counts);
    });
    observer.log("  -> 应用了 " + std::to_string(rules_.size()) + " 条字符串样式规则");
    return counts;
}

bool StringStyleRules::apply_to(const ScopedParagraph& scoped, std::vector<Match>& matches,
                                RunObserver& observer, RuleCounts& counts) const
{
    docx::Paragraph paragraph = scoped.paragraph;
    // The paragraph's text is read once, for its matches and for where they
    // may be styled.
    docx::VisibleText visible(paragraph);
    const std::string& text = visible.text();
    if (text.empty()) {
        return false;
    }
    matches.clear();
    for (const Rule& rule : rules_) {
        if (!rule.regex) {
            observer.log(rule.warning);
            continue;
        }
        try {
            for (const regex::Span& span : rule.regex->find_all(text, regex::Utf8::known_valid)) {
                matches.push_back({span.start, span.end, &rule});
            }
        } catch (const regex::RegexError& e) {
            observer.log(std::string("    -> 警告: 应用样式时出错: ") + e.what());
        }
    }
    if (matches.empty() || scoped.left_alone) {
        return !matches.empty();
    }
    arrange(matches);
    if (visible.plain()) {
        rebuild(paragraph, visible, matches, observer);
    } else if (restyle_in_place(paragraph, paragraph_label(scoped, text), visible, matches,
                                observer) == 0) {
        return false;
    }
    for (const Match& match : matches) {
        ++counts[static_cast<std::size_t>(match.rule - rules_.data())];
        if (scoped.place == docx::Place::body) {
            observer.styled(paragraph, text, match.start, match.end);
        }
    }
    return true;
}

// Orders the matches by their start and resolves overlaps so that every
// character belongs to one match at most: the earlier match keeps the shared
// characters, a later one is clipped to begin where the earlier ended, and
// one lying wholly inside an earlier match (an empty match included) is
// dropped.
void StringStyleRules::arrange(std::vector<Match>& matches)
{
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& a, const Match& b) { return a.start < b.start; });
    std::size_t last_end = 0;
    std::erase_if(matches, [&](Match& match) {
        if (match.start < last_end && match.end <= last_end) {
            return true;
        }
        match.start = std::max(match.start, last_end);
        last_end = match.end;
        return false;
    });
}

// Rebuilds the runs of a paragraph of plain runs: every match stands in a run
// of its own, the text between in runs without properties. A numbering label
// written as text keeps its runs; a match inside it is styled there, over
// the label's own formatting.
void StringStyleRules::rebuild(docx::Paragraph& paragraph, const docx::VisibleText& visible,
                               const std::vector<Match>& matches, RunObserver& observer)
{
    const std::vector<docx::Run> runs = paragraph.runs();
    const std::string& text = visible.text();
    const std::size_t label_runs = visible.label_runs();
    const std::size_t label = visible.label_end();
    for (std::size_t i = label_runs; i < runs.size(); ++i) {
        paragraph.remove_run(runs[i]);
    }
    const std::string_view all(text);
    if (!matches.empty() && matches.front().start < label) {
        docx::VisibleText held(paragraph);
        for (const Match& match : matches) {
            if (match.start >= label) {
                break;
            }
            for (docx::Run& run : held.isolate(match.start, std::min(match.end, label))) {
                format_run(run, match.rule->style);
            }
        }
    }
    std::size_t last_end = label;
    for (const Match& match : matches) {
        const std::string_view piece = all.substr(match.start, match.end - match.start);
        if (match.start >= label) {
            if (match.start > last_end) {
                paragraph.append_run(all.substr(last_end, match.start - last_end));
            }
            docx::Run run = paragraph.append_run(piece);
            apply_style_to_run(run, match.rule->style, piece, observer);
            last_end = match.end;
            continue;
        }
        // Styled in the label above; what reaches past it starts the text.
        if (match.end > label) {
            docx::Run run = paragraph.append_run(all.substr(label, match.end - label));
            format_run(run, match.rule->style);
            last_end = match.end;
        }
        log_highlight(match.rule->style, piece, observer);
    }
    if (last_end < text.size()) {
        paragraph.append_run(all.substr(last_end));
    }
}

// Styles the runs that hold each match, split off their neighbours, over
// their own properties; nothing moves. A match that would cross a structure
// is left unstyled.
std::size_t StringStyleRules::restyle_in_place(docx::Paragraph& paragraph, const std::string& label,
                                               docx::VisibleText& visible,
                                               std::vector<Match>& matches, RunObserver& observer)
{
    const std::string& text = visible.text();
    docx::SavedParagraph saved(paragraph);
    std::vector<Match> styled;
    for (const Match& match : matches) {
        const std::string_view piece =
            std::string_view(text).substr(match.start, match.end - match.start);
        if (!visible.in_one_stretch(match.start, match.end)) {
            observer.log(crossing_warning(
                label,
                "正则表达式 '" + match.rule->pattern + "' 的匹配 '" + std::string(piece) + "' ",
                "未设置样式"));
            continue;
        }
        for (docx::Run& run : visible.isolate(match.start, match.end)) {
            format_run(run, match.rule->style);
        }
        log_highlight(match.rule->style, piece, observer);
        styled.push_back(match);
    }
    if (!keep_or_restore(paragraph, saved, text, label, observer)) {
        styled.clear();
    }
    matches = std::move(styled);
    return matches.size();
}

RuleCounts apply_regex_string_style(docx::Document& doc, const model::Json& rules,
                                    RunObserver& observer)
{
    return StringStyleRules(rules).apply(doc, observer);
}

}  // namespace vellumora::processing
