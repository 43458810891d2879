#include "processing/paragraph_steps.h"
#include "processing/rule_fields.h"

namespace vellumora::processing {

ReplaceRules::ReplaceRules(const model::Json& rules)
{
    for (const model::Json& rule : rule_list(&rules)) {
        expect_fields(rule, 3, "查找替换");
        const std::string& find = text_field(rule, 0, "查找替换规则的查找正则表达式");
        const std::string& replace = text_field(rule, 1, "查找替换规则的替换内容");
        Rule prepared;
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

void ReplaceRules::apply(docx::Document& doc, RunObserver& observer) const
{
    if (rules_.empty()) {
        return;
    }
    for (docx::Paragraph& paragraph : doc.body_paragraphs()) {
        std::string text = paragraph.text();
        for (const Rule& rule : rules_) {
            if (!rule.find) {
                observer.log(rule.warning);
                continue;
            }
            std::string replaced =
                rule.find->substitute(text, *rule.replace, nullptr, regex::Utf8::known_valid);
            if (replaced == text) {
                continue;
            }
            std::vector<docx::Run> runs = paragraph.runs();
            if (runs.empty()) {
                paragraph.append_run(replaced);
            } else {
                runs.front().set_text(replaced);
                for (std::size_t i = 1; i < runs.size(); ++i) {
                    paragraph.remove_run(runs[i]);
                }
            }
            // The next rule sees the text as the document now holds it.
            text = paragraph.text();
        }
    }
}

void apply_regex_replace(docx::Document& doc, const model::Json& rules, RunObserver& observer)
{
    ReplaceRules(rules).apply(doc, observer);
}

}  // namespace vellumora::processing
