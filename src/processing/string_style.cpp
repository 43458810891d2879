#include "processing/string_style.h"

#include "platform/error.h"
#include "processing/rule_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace vellumora::processing {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> color_map{{
    {"红色", "FF0000"},
    {"蓝色", "0000FF"},
    {"绿色", "00FF00"},
    {"紫色", "800080"},
    {"橙色", "FFA500"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> highlight_map{{
    {"黄色", "yellow"},
    {"浅蓝", "blue"},
    {"浅绿", "green"},
    {"浅灰", "lightGray"},
}};

template <typename Table>
std::optional<std::string_view> look_up(const Table& table, std::string_view name)
{
    for (const auto& [key, value] : table) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// Word stores sizes in half-points up to 3276.
constexpr int max_size_points = 1638;

// The size field holds a whole number of points as text; a hand-written file
// may hold a JSON integer. Anything else is remembered as an error that fails
// the document at the rule's first match.
void read_size(const model::Json& field, StringStyle& style)
{
    if (field.is_number_integer()) {
        const auto points = field.get<long long>();
        if (points >= 1 && points <= max_size_points) {
            style.size = static_cast<int>(points);
            return;
        }
    } else if (field.is_string()) {
        const std::string& text = field.get_ref<const std::string&>();
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) {
            if (text.empty()) {
                return;
            }
        } else {
            const std::size_t last = text.find_last_not_of(" \t");
            int points = 0;
            const char* begin = text.data() + first;
            const char* end = text.data() + last + 1;
            const auto [stop, error] = std::from_chars(begin, end, points);
            if (error == std::errc() && stop == end && *begin != '-' && *begin != '+' &&
                points >= 1 && points <= max_size_points) {
                style.size = points;
                return;
            }
        }
    }
    style.size_error =
        "字号不是 1 到 " + std::to_string(max_size_points) + " 之间的整数: " + field.dump();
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

}  // namespace

std::optional<std::string_view> color_for(std::string_view name)
{
    return look_up(color_map, name);
}

std::optional<std::string_view> highlight_for(std::string_view name)
{
    return look_up(highlight_map, name);
}

void apply_style_to_run(docx::Run& run, const StringStyle& style, std::string_view text,
                        RunObserver& observer)
{
    if (!style.font.empty()) {
        run.set_font(style.font);
    }
    if (!style.size_error.empty()) {
        throw Error(style.size_error);
    }
    if (style.size) {
        run.set_size_points(*style.size);
    }
    if (style.color) {
        run.set_color(*style.color);
    }
    run.set_bold(style.bold);
    run.set_italic(style.italic);
    run.set_underline(style.underline);
    if (style.highlight) {
        run.set_highlight(*style.highlight);
        observer.log("    -> 应用背景色到匹配文本 '" + std::string(text) + "': " + style.bg_color);
    }
}

StringStyleRules::StringStyleRules(const model::Json& rules)
{
    for (const model::Json& rule : rule_list(&rules)) {
        expect_fields(rule, 9, "字符串样式");
        Rule prepared;
        const model::Json& pattern = rule[0];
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
        style.font = text_field(rule, 1, "字符串样式规则的字体");
        read_size(rule[2], style);
        style.color = color_for(optional_text(rule[3]));
        style.bold = flag_field(rule, 4, "粗体");
        style.italic = flag_field(rule, 5, "斜体");
        style.underline = flag_field(rule, 6, "下划线");
        style.bg_color = optional_text(rule[7]);
        style.highlight = highlight_for(style.bg_color);
        rules_.push_back(std::move(prepared));
    }
}

void StringStyleRules::apply(docx::Document& doc, RunObserver& observer) const
{
    std::vector<Match> matches;
    for (docx::Paragraph& paragraph : doc.body_paragraphs()) {
        const std::string text = paragraph.text();
        if (text.empty()) {
            continue;
        }
        matches.clear();
        for (const Rule& rule : rules_) {
            if (!rule.regex) {
                observer.log(rule.warning);
                continue;
            }
            try {
                for (const regex::Span& span :
                     rule.regex->find_all(text, regex::Utf8::known_valid)) {
                    matches.push_back({span.start, span.end, &rule});
                }
            } catch (const regex::RegexError& e) {
                observer.log(std::string("    -> 警告: 应用样式时出错: ") + e.what());
            }
        }
        if (!matches.empty()) {
            restyle(paragraph, text, matches, observer);
        }
    }
    observer.log("  -> 应用了 " + std::to_string(rules_.size()) + " 条字符串样式规则");
}

// Rebuilds the paragraph's runs so that every match stands in a run of its
// own. Overlaps are resolved so that every character lands in exactly one run,
// in order: the earlier match keeps the shared characters, a later one is
// clipped to begin where the earlier ended, and one lying wholly inside an
// earlier match (an empty match included) is dropped.
void StringStyleRules::restyle(docx::Paragraph& paragraph, const std::string& text,
                               std::vector<Match>& matches, RunObserver& observer) const
{
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& a, const Match& b) { return a.start < b.start; });
    for (const docx::Run& run : paragraph.runs()) {
        paragraph.remove_run(run);
    }
    const std::string_view all(text);
    std::size_t last_end = 0;
    for (const Match& match : matches) {
        if (match.start < last_end && match.end <= last_end) {
            continue;
        }
        const std::size_t start = std::max(match.start, last_end);
        if (start > last_end) {
            paragraph.append_run(all.substr(last_end, start - last_end));
        }
        const std::string_view piece = all.substr(start, match.end - start);
        docx::Run run = paragraph.append_run(piece);
        apply_style_to_run(run, match.rule->style, piece, observer);
        last_end = match.end;
    }
    if (last_end < text.size()) {
        paragraph.append_run(all.substr(last_end));
    }
}

void apply_regex_string_style(docx::Document& doc, const model::Json& rules, RunObserver& observer)
{
    StringStyleRules(rules).apply(doc, observer);
}

}  // namespace vellumora::processing
