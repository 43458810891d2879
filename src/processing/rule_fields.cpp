/*
 * Checks the JSON of a rule step from the outside in before it is indexed: the list, then a
 * record's length, then a field's type, with an Error for each mismatch.
 */
#include "processing/rule_fields.h"

#include "platform/error.h"

namespace vellumora::processing {

const model::Json& rule_list(const model::Json* rules)
{
    if (rules == nullptr) {
        throw Error("步骤缺少成员 \"rules\"");
    }
    if (!rules->is_array()) {
        throw Error("步骤的 \"rules\" 不是列表");
    }
    return *rules;
}

void expect_fields(const model::Json& rule, model::RuleKind kind, std::string_view what)
{
    // A longer record is refused like a shorter one, so a reader may index each position of the
    // kind once this returns.
    const std::size_t count = model::rule_kind_info(kind).fields.size();
    if (!rule.is_array() || rule.size() != count) {
        const std::string actual = rule.is_array() ? std::to_string(rule.size()) : "非列表";
        throw Error(std::string(what) + "规则应有 " + std::to_string(count) + " 个字段，实际为 " +
                    actual + ": " + rule.dump());
    }
}

const std::string& text_field(const model::Json& rule, std::size_t index, std::string_view what)
{
    const model::Json& field = rule.at(index);
    if (!field.is_string()) {
        throw Error(std::string(what) + "不是文本: " + field.dump());
    }
    return field.get_ref<const std::string&>();
}

}  // namespace vellumora::processing
