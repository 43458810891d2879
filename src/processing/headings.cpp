/*
 * Changes the styles of body paragraphs in two opposite ways: one pass turns headings into Normal,
 * the other gives heading styles to paragraphs whose visible text matches a rule. The rules are
 * compiled once, and a pattern error is stored with its rule until a paragraph reaches it.
 * Paragraphs and rules are both taken in order, and the counts returned run parallel to the rules.
 */
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "platform/error.h"
#include "processing/paragraph_steps.h"
#include "processing/rule_fields.h"

#include <map>

namespace vellumora::processing {

std::size_t convert_headings_to_text(docx::Document& doc)
{
    std::size_t converted = 0;
    std::optional<docx::Style> normal;
    for (docx::Paragraph& paragraph : doc.paragraphs().body()) {
        if (!paragraph.style_name().starts_with("Heading")) {
            continue;
        }
        // Looked up at the first heading and then reused, so a document without headings needs no
        // Normal style.
        if (!normal) {
            normal = doc.find_style("Normal");
            if (!normal) {
                throw Error("文档中没有名为 \"Normal\" 的样式");
            }
        }
        paragraph.set_style(*normal);
        ++converted;
    }
    return converted;
}

namespace {

// "Heading {level}" with the level as it is held: the integer 2 and the text
// "2" both give "Heading 2".
std::string heading_style_name(const model::Json& level)
{
    // dump() would keep the JSON quotes around a string, so text is taken out with get instead.
    if (level.is_string()) {
        return "Heading " + level.get<std::string>();
    }
    return "Heading " + level.dump();
}

// Word's table of contents repeats the headings' text in paragraphs of its
// own styles, "TOC 1" to "TOC 9"; a rule meant for the headings would make
// every entry a heading too.
bool is_contents_entry(const docx::Paragraph& paragraph)
{
    return paragraph.style_name().starts_with("TOC ");
}

}  // namespace

HeadingRules::HeadingRules(const model::Json& rules)
{
    using Field = model::HeadingField;
    for (const model::Json& rule : rule_list(&rules)) {
        expect_fields(rule, model::RuleKind::heading, "标题");
        const std::string& pattern = text_field(rule, Field::regex, "标题规则的正则表达式");
        Rule& added =
            rules_.emplace_back(Rule{std::nullopt, heading_style_name(rule[Field::level]), ""});
        try {
            added.regex = regex::Regex::compile(pattern);
        } catch (const regex::RegexError& e) {
            added.error = "标题正则表达式 '" + pattern + "' 有错误: " + e.what();
        }
    }
}

RuleCounts HeadingRules::apply(docx::Document& doc) const
{
    RuleCounts counts(rules_.size(), 0);
    if (rules_.empty()) {
        return counts;
    }
    std::map<std::string, std::optional<docx::Style>, std::less<>> styles;
    for (docx::Paragraph& paragraph : doc.paragraphs().body()) {
        if (is_contents_entry(paragraph)) {
            continue;
        }
        const std::string text = docx::VisibleText(paragraph).text();
        for (std::size_t r = 0; r < rules_.size(); ++r) {
            const Rule& rule = rules_[r];
            // The stored error surfaces only when a paragraph gets this far without an earlier
            // rule matching. Styles set on previous paragraphs stay set when it throws.
            if (!rule.regex) {
                throw Error(rule.error);
            }
            if (!rule.regex->match_at_start(text, regex::Utf8::known_valid)) {
                continue;
            }
            // A failed lookup is cached too, as an empty optional, so a missing style is searched
            // for once per call.
            auto found = styles.find(rule.style_name);
            if (found == styles.end()) {
                found = styles.emplace(rule.style_name, doc.find_style(rule.style_name)).first;
            }
            if (found->second) {
                paragraph.set_style(*found->second);
                ++counts[r];
            }
            // The first matching rule settles the paragraph even when its style is missing: the
            // paragraph then keeps its style, nothing is counted and later rules are not tried.
            break;
        }
    }
    return counts;
}

RuleCounts apply_regex_headings(docx::Document& doc, const model::Json& rules)
{
    return HeadingRules(rules).apply(doc);
}

}  // namespace vellumora::processing
