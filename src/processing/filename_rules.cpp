#include "processing/filename_rules.h"

namespace vellumora::processing {

FilenameRule::FilenameRule(std::string pattern, std::string replacement)
    : pattern_(std::move(pattern)), replacement_(std::move(replacement))
{
    try {
        regex::Regex compiled = regex::Regex::compile(pattern_);
        template_ = regex::Template::parse(replacement_, compiled);
        regex_ = std::move(compiled);
    } catch (const regex::RegexError& e) {
        template_.reset();
        error_ = e.what();
    }
}

std::string FilenameRule::apply_filename_regex_replace(const std::string& name,
                                                       RunObserver& observer) const
{
    observer.log("  -> 应用替换: 原始='" + name + "', 查找='" + pattern_ + "', 替换='" +
                 replacement_ + "'");
    std::string result;
    try {
        if (!regex_) {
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
