/*
 * Holds the one table of step types and turns a step into the text shown for it. A step is tied to
 * its row by its "type" string, which find_step_type compares with the codes; code that already
 * has the enum value indexes the table directly. describe_step takes the row's text for the
 * requested form, fills its placeholders from the step's members and adds a note when the step
 * reaches beyond the body. Rows are constant and live for the whole program, so pointers and spans
 * to them stay valid and rows can be compared by address.
 */
#include "model/step_types.h"

#include "model/format_settings.h"
#include "model/table_rows.h"

#include <algorithm>
#include <array>
#include <string>

namespace vellumora::model {
namespace {

// Rows stand in the order of the enum, because step_type_info uses the enum value as the index.
// The code is written into each created step as its "type", so changing one makes steps saved
// earlier unrecognised. The stored name goes into the step as well, while the descriptions are
// worked out anew from the row on each call. Members a row leaves out take the defaults of
// StepTypeInfo.
constexpr std::array<StepTypeInfo, step_type_count> types{{
    {.id = StepType::heading_to_text,
     .code = "heading_to_text",
     .display_name = "标题转正文",
     .stored_name = "标题转正文",
     .log_label = "标题转正文",
     .description = "将所有标题转换为正文格式",
     .renumbered_description = "将所有标题转换为正文格式",
     .count_before = "转为正文 ",
     .count_after = " 段"},
    {.id = StepType::remove_automatic_numbering,
     .code = "remove_automatic_numbering",
     .display_name = "移除自动编号",
     .stored_name = "移除自动编号",
     .log_label = "移除自动编号",
     .description = "移除自动编号但保留编号内容",
     .renumbered_description = "移除自动编号但保留编号内容",
     .count_before = "编号转为文本 ",
     .count_after = " 个"},
    {.id = StepType::set_font,
     .code = "set_font",
     .display_name = "设置字体",
     .stored_name = "设置字体为 {font}",
     .log_label = "设置字体",
     .description = "设置文档字体为 {font}",
     .renumbered_description = "设置文档字体为 {font}",
     .count_before = "设置字体 ",
     .count_after = " 处",
     .takes_font = true,
     .takes_scope = true},
    {.id = StepType::regex_heading,
     .code = "regex_heading",
     .display_name = "正则匹配标题",
     .stored_name = "正则匹配标题",
     .log_label = "正则匹配标题",
     .description = "正则匹配标题 ({count} 条规则)",
     .renumbered_description = "根据正则表达式规则设置标题级别",
     .count_before = "设置标题级别 ",
     .count_after = " 段",
     .rule_kind = RuleKind::heading},
    {.id = StepType::regex_replace,
     .code = "regex_replace",
     .display_name = "正则查找与替换",
     .stored_name = "正则查找与替换",
     .log_label = "正则查找与替换",
     .description = "正则查找与替换 ({count} 条规则)",
     .renumbered_description = "根据正则表达式规则进行查找与替换",
     .count_before = "替换 ",
     .count_after = " 处",
     .rule_kind = RuleKind::replace,
     .takes_scope = true,
     .tracks_changes = true},
    {.id = StepType::regex_filename,
     .code = "regex_filename",
     .display_name = "正则修改文件名",
     .stored_name = "正则修改文件名",
     .log_label = "正则修改文件名",
     .description = "正则修改文件名 ({count} 条规则)",
     .renumbered_description = "正则修改文件名 ({count} 条规则)",
     .rule_kind = RuleKind::filename,
     .changes_document = false},
    {.id = StepType::regex_string_style,
     .code = "regex_string_style",
     .display_name = "正则匹配字符串样式",
     .stored_name = "正则匹配字符串样式",
     .log_label = "正则匹配字符串样式",
     .description = "正则匹配字符串样式 ({count} 条规则)",
     .renumbered_description = "正则匹配字符串样式 ({count} 条规则)",
     .count_before = "设置样式 ",
     .count_after = " 处",
     .rule_kind = RuleKind::string_style,
     .takes_scope = true},
    {.id = StepType::paragraph_format,
     .code = "paragraph_format",
     .display_name = "段落格式",
     .stored_name = "段落格式",
     .log_label = "段落格式",
     .description = "设置正文段落格式{settings}",
     .renumbered_description = "设置正文段落格式{settings}",
     .count_before = "设置段落格式 ",
     .count_after = " 段",
     .takes_scope = true},
    {.id = StepType::page_setup,
     .code = "page_setup",
     .display_name = "页面设置",
     .stored_name = "页面设置",
     .log_label = "页面设置",
     .description = "设置纸张与页边距{settings}",
     .renumbered_description = "设置纸张与页边距{settings}",
     .count_before = "设置页面 ",
     .count_after = " 节"},
    {.id = StepType::accept_revisions,
     .code = "accept_revisions",
     .display_name = "接受所有修订",
     .stored_name = "接受所有修订",
     .log_label = "接受所有修订",
     .description = "接受文档中的所有修订",
     .renumbered_description = "接受文档中的所有修订",
     .count_before = "接受修订 ",
     .count_after = " 处"},
    {.id = StepType::reject_revisions,
     .code = "reject_revisions",
     .display_name = "拒绝所有修订",
     .stored_name = "拒绝所有修订",
     .log_label = "拒绝所有修订",
     .description = "拒绝文档中的所有修订",
     .renumbered_description = "拒绝文档中的所有修订",
     .count_before = "拒绝修订 ",
     .count_after = " 处"},
}};
static_assert(one_row_per_value<step_type_count>(types, &StepTypeInfo::id));

constexpr std::array<std::string_view, 8> fonts{
    "宋体", "黑体", "楷体", "仿宋", "微软雅黑", "Arial", "Times New Roman", "Courier New"};

// Replaces the first occurrence only and does not look at the inserted value again; a text without
// the placeholder stays as it is.
void fill(std::string& text, std::string_view placeholder, const std::string& value)
{
    if (const auto at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
}

std::size_t rule_count(const Step& step)
{
    const Json* rules = step.member("rules");
    // size() also answers 1 for a string or a number, so the type is tested first and such a
    // "rules" member counts as 0, like a missing one.
    return rules != nullptr && (rules->is_array() || rules->is_object()) ? rules->size() : 0;
}

}  // namespace

std::span<const StepTypeInfo> step_types() { return types; }

const StepTypeInfo& step_type_info(StepType type) { return types[static_cast<std::size_t>(type)]; }

// Gives nullptr for a missing "type", one that is not a string, and a code no row has. Otherwise
// the result is the very row step_type_info returns, which lets the presets compare the two
// pointers.
const StepTypeInfo* find_step_type(const Step& step)
{
    const Json* code = step.member("type");
    if (code == nullptr || !code->is_string()) {
        return nullptr;
    }
    const auto found =
        std::ranges::find(types, code->get_ref<const std::string&>(), &StepTypeInfo::code);
    return found == types.end() ? nullptr : &*found;
}

std::string describe_step(const Step& step, DescriptionForm form)
{
    const StepTypeInfo* info = find_step_type(step);
    if (info == nullptr) {
        return "未知步骤描述";
    }
    // The forms may differ in more than wording: regex_heading shows its rule count in the full
    // form but has no "{count}" in the renumbered one.
    const std::string_view form_text =
        form == DescriptionForm::full_refresh ? info->description : info->renumbered_description;
    std::string text(form_text);
    // Only the placeholders of the type's own text: what fills one (a font
    // name, a pattern) is the user's text and may itself hold another.
    const auto holds = [&](std::string_view placeholder) {
        // Searches the row's text, not the text being filled. If a font is named "{settings}", the
        // filled text contains that placeholder but the set_font row does not, so the name is
        // shown unchanged.
        return form_text.find(placeholder) != std::string_view::npos;
    };
    if (holds("{count}")) {
        // The replace step of the official-document preset has 12 rules and reads "正则查找与替换 (12
        // 条规则)".
        fill(text, "{count}", std::to_string(rule_count(step)));
    }
    if (holds("{font}")) {
        fill(text, "{font}", fonts_named(step));
    }
    if (holds("{settings}")) {
        const std::string settings = describe_settings(step);
        // The space and brackets come with the value, so a step without settings to describe ends
        // right after the row's text, with no empty brackets.
        fill(text, "{settings}", settings.empty() ? settings : " (" + settings + ")");
    }
    // The row decides first: a page_setup step carrying "scope": "all" gets no note, since its
    // type takes no scope. The note follows the filled text, as in "正则查找与替换 (12 条规则) (含表格等)".
    if (info->takes_scope && step.reaches_whole_document()) {
        text += " (含表格等)";
    }
    return text;
}

std::span<const std::string_view> font_names() { return fonts; }

}  // namespace vellumora::model
