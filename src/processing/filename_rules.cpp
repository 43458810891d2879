/*
 * Compiles one rule's pattern and replacement up front and applies them to names later. A compile
 * failure is stored, not thrown, and comes back as a logged error whenever the rule is applied,
 * with the name returned unchanged. A record of the wrong shape does throw, before a rule exists.
 */
#include "processing/filename_rules.h"

#include "model/rule_fields.h"
#include "platform/error.h"
#include "processing/rule_fields.h"

namespace vellumora::processing {

FilenameRule::FilenameRule(std::string pattern, std::string replacement)
    : pattern_(std::move(pattern)), replacement_(std::move(replacement))
{
    try {
        regex::Regex compiled = regex::Regex::compile(pattern_);
        template_ = regex::Template::parse(replacement_, compiled);
        // Set last, so an error from compiling or from parsing the template leaves regex_ empty;
        // that emptiness marks the rule as invalid.
        regex_ = std::move(compiled);
    } catch (const regex::RegexError& e) {
        template_.reset();
        error_ = e.what();
    }
}

FilenameRule FilenameRule::from_record(const model::Json& rule)
{
    using Field = model::FilenameField;
    if (!rule.is_array() || rule.size() <= Field::replace) {
        throw Error("文件名规则至少应有 2 个字段: " + rule.dump());
    }
    return FilenameRule(text_field(rule, Field::find, "文件名规则的查找正则表达式"),
                        text_field(rule, Field::replace, "文件名规则的替换内容"));
}

std::string FilenameRule::apply_filename_regex_replace(const std::string& name,
                                                       RunObserver& observer) const
{
    observer.log("  -> 应用替换: 原始='" + name + "', 查找='" + pattern_ + "', 替换='" +
                 replacement_ + "'");
    std::string result;
    try {
        if (!regex_) {
            // Thrown here so that a stored compile error and a failure during substitution share
            // one handler.
            throw regex::RegexError(error_);
        }
        result = regex_->substitute(name, *template_);
    } catch (const regex::RegexError& e) {
        observer.log(std::string("应用文件名正则替换时出错: ") + e.what());
        return name;
    }
    observer.log("  -> 替换结果: '" + result + "'");
    return result;
}

}  // namespace vellumora::processing
