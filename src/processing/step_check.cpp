/*
 * Finds the first fault in a list of steps by preparing each one without a document.
 * check_step_list() goes through the steps in order, and check_step() turns an exception thrown on
 * the way into a StepListFault. Steps with rules are prepared once per rule, so that a fault can
 * name its rule. check_rule() then adds checks of its own for patterns, templates, levels, sizes
 * and colours.
 */
#include "processing/step_check.h"

#include "model/colors.h"
#include "model/level.h"
#include "model/rule_fields.h"
#include "model/step_types.h"
#include "platform/error.h"
#include "processing/filename_rules.h"
#include "processing/rule_fields.h"
#include "processing/step_operations.h"
#include "processing/string_style.h"
#include "regex/regex.h"

#include <algorithm>
#include <span>

namespace vellumora::processing {
namespace {

regex::Regex compiled(const model::Json& rule, std::string_view what)
{
    // The field must hold a text by now, as get_ref throws its own type error for anything else.
    const std::string& pattern = rule[model::pattern_field].get_ref<const std::string&>();
    try {
        return regex::Regex::compile(pattern);
    } catch (const regex::RegexError& e) {
        throw Error(std::string(what) + " '" + pattern + "' 有错误: " + e.what());
    }
}

// The template is checked against its own pattern, so that a reference to a
// group the pattern lacks blames the template.
void check_template(const model::Json& rule)
{
    const regex::Regex find = compiled(rule, "查找正则表达式");
    const std::string& text = rule[model::ReplaceField::replace].get_ref<const std::string&>();
    try {
        regex::Template::parse(text, find);
    } catch (const regex::RegexError& e) {
        throw Error("替换模板 '" + text + "' 有错误: " + e.what());
    }
}

void check_level(const model::Json& rule)
{
    const model::Json& level = rule[model::HeadingField::level];
    if (!model::convert_level(level)) {
        throw Error("标题级别不是数字: " + level.dump());
    }
}

// A named colour of the rule's own table, or the empty text.
void check_color_name(const model::Json& field, std::span<const model::NamedColor> table,
                      std::string_view what)
{
    if (field.is_string() && field.get_ref<const std::string&>().empty()) {
        return;
    }
    // The type is tested first, since the lookup takes the field as a text.
    if (!field.is_string() ||
        std::ranges::find(table, field.get_ref<const std::string&>(), &model::NamedColor::name) ==
            table.end()) {
        throw Error(std::string(what) + "无法应用: " + field.dump());
    }
}

void check_string_style(const model::Json& rule)
{
    using Field = model::StringStyleField;
    // StringStyleRules takes a pattern that is not a text and stores a warning, so preparation
    // alone would let it pass.
    if (!rule[Field::regex].is_string()) {
        throw Error("正则表达式不是文本: " + rule[Field::regex].dump());
    }
    compiled(rule, "正则表达式");
    // Called for its exception; StringStyleRules would hold the error back until the rule's first
    // match.
    style_size(rule[Field::size]);
    check_color_name(rule[Field::color], model::color_map(), "颜色");
    check_color_name(rule[Field::bg_color], model::highlight_map(), "背景色");
}

// The rule's shape as the run reads it, then what the run would only warn
// about or fail on at a match.
void check_rule(const model::StepTypeInfo& info, const model::Step& step, const model::Json& rule)
{
    // Preparing this type yields an empty operation and reads nothing of the step, so the record's
    // shape is checked here instead.
    if (info.id == model::StepType::regex_filename) {
        FilenameRule::from_record(rule);
        check_template(rule);
        return;
    }
    model::Json members = step.members();
    // The step is copied with this rule as its whole list, so an error in preparing can be tied to
    // this rule while members such as "scope" are still read.
    members["rules"] = model::Json::array({rule});
    prepare_operation(info, model::Step(std::move(members)));
    switch (info.id) {
    case model::StepType::regex_heading:
        compiled(rule, "标题正则表达式");
        check_level(rule);
        break;
    case model::StepType::regex_replace:
        check_template(rule);
        break;
    case model::StepType::regex_string_style:
        check_string_style(rule);
        break;
    default:
        break;
    }
}

std::string name_of(const model::Step& step, const model::StepTypeInfo* info)
{
    if (info != nullptr) {
        return std::string(info->log_label);
    }
    const model::Json* name = step.member("name");
    return name != nullptr && name->is_string() ? name->get<std::string>() : step.type();
}

std::optional<StepListFault> check_step(const model::Step& step, std::size_t number)
{
    const model::StepTypeInfo* info = model::find_step_type(step);
    // Filled in ahead; `rule` stays empty until the loop below, so what fails before it counts as
    // a fault of the step itself.
    StepListFault fault{number, name_of(step, info), std::nullopt, {}};
    if (info == nullptr) {
        const model::Json* type = step.member("type");
        fault.reason = type == nullptr ? "缺少成员 \"type\"" : "未知的步骤类型: " + type->dump();
        return fault;
    }
    try {
        if (!info->rule_kind) {
            prepare_operation(*info, step);
            return std::nullopt;
        }
        const model::Json& rules = rule_list(step.member("rules"));
        // Read before the loop: otherwise a bad "scope" could be blamed on rule 1, and would be
        // missed with an empty list.
        if (info->takes_scope) {
            scope_of(step);
        }
        for (std::size_t r = 0; r < rules.size(); ++r) {
            fault.rule = r + 1;
            check_rule(*info, step, rules[r]);
        }
    } catch (const std::exception& e) {
        // The handler takes std::exception rather than Error, so type errors of the JSON library
        // also become a reason.
        fault.reason = e.what();
        return fault;
    }
    return std::nullopt;
}

}  // namespace

std::string StepListFault::line() const
{
    std::string text = "步骤 " + std::to_string(step) + " (" + step_name + ")";
    if (rule) {
        text += " 第 " + std::to_string(*rule) + " 条规则";
    }
    return text + ": " + reason;
}

std::optional<StepListFault> check_step_list(const std::vector<model::Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (auto fault = check_step(steps[i], i + 1)) {
            return fault;
        }
    }
    return std::nullopt;
}

}  // namespace vellumora::processing
