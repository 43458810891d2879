/*
 * Describes the rule kinds as constant tables of fields, column widths and dialog texts, and turns
 * a stored JSON rule into the strings of a table row. A kind's row points at its field array
 * through a span, which lets the find-and-replace and file-name kinds share one array. To show a
 * rule, cell_texts walks the kind's fields and hands the values it finds to cell_text, which
 * chooses the wording by the field's editor. Rows and fields are found by position, not by search,
 * so the order of the tables matters and is asserted at compile time.
 */
#include "dialogs/rules/rule_kind_ui.h"

#include "model/table_rows.h"

#include <QStringList>

#include <array>
#include <type_traits>

namespace vellumora::dialogs {
namespace {

using E = FieldEditor;
using H = model::HeadingField;
using R = model::ReplaceField;
using S = model::StringStyleField;

// In the step dialog's panel these columns ask for 250 + 80 + 200 = 530 pixels and can shrink to
// 200 + 80 + 150 = 430. The level column's width equals its minimum, so it gives up nothing.
constexpr std::array<FieldUi, 3> heading_fields{{
    {H::regex, "正则表达式:", "正则表达式", E::pattern, 0, 0, false, {250, 200}, 250, {350, 250}},
    {H::level, "标题级别:", "标题级别", E::level, 1, 10, true, {80, 80}, 80, {100, 80}},
    {H::remark, "备注:", "备注", E::remark, 1, 40, false, {200, 150}, 200, {200, 150}},
}};

// Find-and-replace and file-name rules share their fields.
static_assert(std::is_same_v<model::FilenameField, model::ReplaceField>);
// Two rows of `kinds` refer to this array, so a changed caption or width shows up in both kinds.
constexpr std::array<FieldUi, 3> find_replace_fields{{
    {R::find, "查找正则表达式:", "查找正则", E::pattern, 0, 0, false, {200, 150}, 200, {350, 250}},
    {R::replace, "替换为:", "替换为", E::text, 1, 20, false, {200, 150}, 200, {150, 100}},
    {R::remark, "备注:", "备注", E::remark, 1, 40, false, {150, 100}, 150, {200, 150}},
}};

constexpr std::array<FieldUi, 9> string_style_fields{{
    {S::regex, "正则表达式:", "正则表达式", E::pattern, 0, 0, false, {200, 150}, 200, {200, 150}},
    {S::font, "字体:", "字体", E::font, 1, 15, false, {80, 60}, 80, {80, 60}},
    {S::size, "字号:", "字号", E::size, 1, 5, true, {50, 40}, 50, {50, 40}},
    {S::color, "颜色:", "颜色", E::color, 1, 8, false, {60, 50}, 60, {60, 50}},
    {S::bold, "加粗", "加粗", E::flag, 2, 0, true, {50, 40}, 50, {50, 40}},
    {S::italic, "斜体", "斜体", E::flag, 2, 0, true, {50, 40}, 50, {50, 40}},
    {S::underline, "下划线", "下划线", E::flag, 2, 0, true, {60, 50}, 60, {60, 50}},
    {S::bg_color, "背景色:", "背景色", E::background, 2, 8, false, {70, 60}, 70, {70, 60}},
    {S::remark, "备注:", "备注", E::remark, 3, 40, false, {100, 80}, 100, {100, 80}},
}};

// The columns are the record's fields in record order, so that a form's
// editors and a table's cells build and show a record column by column.
template <std::size_t count>
constexpr bool in_record_order(const std::array<FieldUi, count>& fields,
                               const std::array<std::string_view, count>&)
{
    // `count` is deduced from both arrays, so a field array with more or fewer entries than the
    // record has names does not compile at all. The loop then catches entries that are swapped.
    for (std::size_t column = 0; column < count; ++column) {
        if (fields[column].field != column) {
            return false;
        }
    }
    return true;
}
static_assert(in_record_order(heading_fields, H::names));
static_assert(in_record_order(find_replace_fields, R::names));
static_assert(in_record_order(string_style_fields, S::names));

// The table has static lifetime, so references to its rows, such as the one a RuleForm keeps, stay
// valid while the program runs.
constexpr std::array<RuleKindUi, model::rule_kind_count> kinds{{
    {model::RuleKind::heading,
     heading_fields,
     {"正则表达式规则配置:", "请输入正则表达式", "正则表达式无效: ", "已删除 %1 条勾选的规则",
      "请先添加正则表达式规则", "请至少选择一条正则表达式规则", true},
     {"没有找到保存的规则配置文件", "选择保存的规则", 700,
      PickMatch::pattern_and_second_field_take_remark, "已添加 %1 条保存的正则表达式规则"},
     {true, "已保存勾选的正则表达式规则"},
     {"正则匹配标题设置", "正则表达式规则配置", "标题正则配置文件不存在",
      "已从配置文件加载 %1 条标题正则规则", "加载标题正则规则时出错: ", true, "请输入正则表达式",
      "正则表达式无效: ", "规则已更新", "没有可保存的规则", "已保存所有正则匹配标题规则",
      "保存规则时出错: "}},
    {model::RuleKind::replace,
     find_replace_fields,
     {"正则查找与替换配置:", "请输入查找正则表达式", "查找正则表达式无效: ",
      "已删除 %1 条勾选的替换规则", "请先添加查找与替换规则", "请至少选择一条查找与替换规则", true},
     {"没有找到保存的替换规则配置文件", "选择保存的替换规则", 700,
      PickMatch::pattern_and_second_field_skip, "已添加 %1 条保存的替换规则"},
     {true, "已保存勾选的替换正则表达式规则"},
     {"正则查找与替换设置", "正则查找与替换规则配置", "", "", "加载替换规则时出错: ", false,
      "请输入查找正则表达式", "查找正则表达式无效: ", "替换规则已更新", "没有可保存的替换规则",
      "已保存所有正则查找与替换规则", "保存替换规则时出错: "}},
    {model::RuleKind::filename,
     find_replace_fields,
     {"正则修改文件名配置:", "请输入查找正则表达式", "正则表达式无效: ", "已删除 %1 条勾选的规则",
      "请先添加文件名正则表达式规则", "请至少选择一条文件名正则表达式规则", true},
     {"没有找到保存的文件名规则配置文件", "选择保存的文件名规则", 700,
      PickMatch::pattern_and_second_field_skip, "已添加 %1 条保存的文件名规则"},
     {false, "已保存勾选的文件名规则"},
     {"正则修改文件名设置", "正则修改文件名规则配置", "文件名正则配置文件不存在",
      "已从配置文件加载 %1 条文件名正则规则", "加载文件名正则规则时出错: ", true,
      "请输入查找正则表达式", "查找正则表达式无效: ", "文件名规则已更新", "没有可保存的文件名规则",
      "已保存所有正则修改文件名规则", "保存文件名规则时出错: "}},
    {model::RuleKind::string_style,
     string_style_fields,
     {"正则匹配字符串样式配置:", "请输入正则表达式",
      "正则表达式无效: ", "已删除 %1 条勾选的字符串样式规则", "请先添加字符串样式正则表达式规则",
      "请至少选择一条字符串样式正则表达式规则", false},
     {"没有找到保存的字符串样式规则配置文件", "选择保存的字符串样式规则", 900,
      PickMatch::pattern_skip, "已添加 %1 条保存的字符串样式规则"},
     {false, "已保存勾选的字符串样式规则"},
     {"正则匹配字符串样式设置", "正则匹配字符串样式规则配置", "字符串样式正则配置文件不存在",
      "已从配置文件加载 %1 条字符串样式正则规则", "加载字符串样式正则规则时出错: ", true,
      "请输入正则表达式", "正则表达式无效: ", "字符串样式规则已更新", "没有可保存的规则",
      "已保存所有正则匹配字符串样式规则", "保存规则时出错: "}},
}};
static_assert(model::one_row_per_value<model::rule_kind_count>(kinds, &RuleKindUi::kind));

// Strings are judged by emptiness alone: "0" and "false" count as true, while "", [] and {} count
// as false.
bool is_truthy(const model::Json& value)
{
    switch (value.type()) {
        case model::Json::value_t::null:
            return false;
        case model::Json::value_t::boolean:
            return value.get<bool>();
        case model::Json::value_t::number_integer:
        case model::Json::value_t::number_unsigned:
        case model::Json::value_t::number_float:
            return value.get<double>() != 0.0;
        default:
            // empty() on a JSON value looks at containers and returns false for a string, even one
            // without characters, hence the separate test for text.
            return !value.empty() &&
                   !(value.is_string() && value.get_ref<const std::string&>().empty());
    }
}

}  // namespace

// The kind's numeric value is the index, without a bounds check, so `kind` has to be one of the
// enum's own values.
const RuleKindUi& rule_kind_ui(model::RuleKind kind)
{
    return kinds[static_cast<std::size_t>(kind)];
}

QString to_qstring(std::string_view utf8)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString cell_text(const FieldUi& field, const model::Json& value)
{
    // Tested before the string case, so a flag stored as text still shows as "是" or "否" and not as
    // its text.
    if (field.editor == FieldEditor::flag) {
        return is_truthy(value) ? QStringLiteral("是") : QStringLiteral("否");
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    // Whatever is not a string shows as its JSON text: 3 becomes "3" and a null becomes "null".
    return QString::fromStdString(value.dump());
}

QStringList cell_texts(const RuleKindUi& kind, const model::Json& rule)
{
    QStringList cells;
    for (const FieldUi& field : kind.fields) {
        // A heading rule stored as ["^A", 2] gives "^A", "2" and an empty cell; a rule that is not
        // an array gives empty cells throughout. A flag missing from the record is therefore
        // blank, whereas one stored as null shows "否".
        const bool present = rule.is_array() && field.field < rule.size();
        cells << (present ? cell_text(field, rule[field.field]) : QString());
    }
    return cells;
}

}  // namespace vellumora::dialogs
