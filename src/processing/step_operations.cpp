#include "processing/step_operations.h"

#include "platform/error.h"
#include "processing/paragraph_steps.h"
#include "processing/rule_fields.h"
#include "processing/string_style.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace vellumora::processing {
namespace {

Operation prepare_heading_to_text(const model::Step&)
{
    return [](docx::Document& doc, RunObserver&) {
        return StepCounts{convert_headings_to_text(doc), {}};
    };
}

Operation prepare_remove_automatic_numbering(const model::Step&)
{
    return [](docx::Document& doc, RunObserver&) {
        return StepCounts{remove_automatic_numbering(doc), {}};
    };
}

Operation prepare_set_font(const model::Step& step)
{
    const model::Json* font = step.member("font");
    if (font == nullptr || !font->is_string()) {
        throw Error("设置字体步骤缺少文本成员 \"font\"");
    }
    return [font = font->get<std::string>(), scope = scope_of(step)](docx::Document& doc,
                                                                     RunObserver& observer) {
        return StepCounts{set_document_font(doc, font, scope, &observer), {}};
    };
}

Operation prepare_regex_heading(const model::Step& step)
{
    auto rules = std::make_shared<const HeadingRules>(rule_list(step.member("rules")));
    return [rules](docx::Document& doc, RunObserver&) { return counts_of(rules->apply(doc)); };
}

// The rules of the kinds whose apply() reports through the observer and
// that may reach beyond the body.
template <typename Rules>
Operation prepare_observed_rules(const model::Step& step)
{
    auto rules = std::make_shared<const Rules>(rule_list(step.member("rules")), scope_of(step));
    return [rules](docx::Document& doc, RunObserver& observer) {
        return counts_of(rules->apply(doc, observer));
    };
}

// A file-name Step acts on the output name only.
Operation leave_document_alone(const model::Step&) { return {}; }

constexpr std::array<StepOperation, 7> operations{{
    {"heading_to_text", prepare_heading_to_text, "转为正文 ", " 段"},
    {"remove_automatic_numbering", prepare_remove_automatic_numbering, "编号转为文本 ", " 个"},
    {"set_font", prepare_set_font, "设置字体 ", " 处"},
    {"regex_heading", prepare_regex_heading, "设置标题级别 ", " 段"},
    {"regex_replace", prepare_observed_rules<ReplaceRules>, "替换 ", " 处"},
    {"regex_filename", leave_document_alone, "", ""},
    {"regex_string_style", prepare_observed_rules<StringStyleRules>, "设置样式 ", " 处"},
}};

}  // namespace

const StepOperation* find_step_operation(std::string_view type)
{
    const auto found = std::ranges::find(operations, type, &StepOperation::type);
    return found == operations.end() ? nullptr : &*found;
}

}  // namespace vellumora::processing
