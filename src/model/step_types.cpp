#include "model/step_types.h"

#include <array>
#include <string>

namespace vellumora::model {
namespace {

constexpr std::array<StepTypeInfo, 7> types{{
    {"heading_to_text", "标题转正文", "标题转正文", "标题转正文", "将所有标题转换为正文格式",
     "将所有标题转换为正文格式", false, false},
    {"remove_automatic_numbering", "移除自动编号", "移除自动编号", "移除自动编号",
     "移除自动编号但保留编号内容", "移除自动编号但保留编号内容", false, false},
    {"set_font", "设置字体", "设置字体为 {font}", "设置字体", "设置文档字体为 {font}",
     "设置文档字体为 {font}", false, true},
    {"regex_heading", "正则匹配标题", "正则匹配标题", "正则匹配标题",
     "正则匹配标题 ({count} 条规则)", "根据正则表达式规则设置标题级别", true, false},
    {"regex_replace", "正则查找与替换", "正则查找与替换", "正则查找与替换",
     "正则查找与替换 ({count} 条规则)", "根据正则表达式规则进行查找与替换", true, true},
    {"regex_filename", "正则修改文件名", "正则修改文件名", "正则修改文件名",
     "正则修改文件名 ({count} 条规则)", "正则修改文件名 ({count} 条规则)", true, false},
    {"regex_string_style", "正则匹配字符串样式", "正则匹配字符串样式", "正则匹配字符串样式",
     "正则匹配字符串样式 ({count} 条规则)", "正则匹配字符串样式 ({count} 条规则)", true, true},
}};

constexpr std::array<std::string_view, 8> fonts{
    "宋体", "黑体", "楷体", "仿宋", "微软雅黑", "Arial", "Times New Roman", "Courier New"};

void fill(std::string& text, std::string_view placeholder, const std::string& value)
{
    if (const auto at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
}

std::string font_of(const Step& step)
{
    const Json* font = step.member("font");
    if (font == nullptr) {
        return "未知字体";
    }
    return font->is_string() ? font->get<std::string>() : font->dump();
}

std::size_t rule_count(const Step& step)
{
    const Json* rules = step.member("rules");
    return rules != nullptr && (rules->is_array() || rules->is_object()) ? rules->size() : 0;
}

}  // namespace

std::span<const StepTypeInfo> step_types() { return types; }

const StepTypeInfo* find_step_type(std::string_view code)
{
    for (const StepTypeInfo& info : types) {
        if (info.code == code) {
            return &info;
        }
    }
    return nullptr;
}

std::string describe_step(const Step& step, DescriptionForm form)
{
    const StepTypeInfo* info = find_step_type(step.type());
    if (info == nullptr) {
        return "未知步骤描述";
    }
    std::string text(form == DescriptionForm::full_refresh ? info->description
                                                           : info->renumbered_description);
    // The count first: a font name is the user's text and may itself hold
    // "{count}".
    fill(text, "{count}", std::to_string(rule_count(step)));
    fill(text, "{font}", font_of(step));
    if (info->takes_scope && step.reaches_whole_document()) {
        text += " (含表格等)";
    }
    return text;
}

std::span<const std::string_view> font_names() { return fonts; }

}  // namespace vellumora::model
