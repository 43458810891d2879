/*
 * Turns the settings of a paragraph format or page setup step into one line of Chinese text, and
 * holds the tables that pair each stored code with its caption. describe_settings picks the
 * describer by step type; the describer appends one part per setting it finds, in its own fixed
 * order rather than the step's, and the parts are joined at the end. The choice functions hand out
 * views of the same tables, so a caption changed there changes in the descriptions too.
 */
#include "model/format_settings.h"

#include "model/step_types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace vellumora::model {
namespace {

constexpr auto alignments = std::to_array<SettingChoice>({
    {"左对齐", "left"},
    {"居中", "center"},
    {"右对齐", "right"},
    {"两端对齐", "justify"},
    {"分散对齐", "distribute"},
});

// describe_paragraph compares with "multiple", "exactly" and "at_least" literally, so renaming one
// of these codes means changing it there as well. A caption must also differ from its code,
// because equality is how an unknown rule is told apart.
constexpr auto line_rules = std::to_array<SettingChoice>({
    {"单倍行距", "single"},
    {"1.5 倍行距", "one_and_half"},
    {"2 倍行距", "double"},
    {"多倍行距", "multiple"},
    {"固定值", "exactly"},
    {"最小值", "at_least"},
});

constexpr auto units = std::to_array<SettingChoice>({{"行", "lines"}, {"磅", "points"}});

constexpr auto orientations =
    std::to_array<SettingChoice>({{"纵向", "portrait"}, {"横向", "landscape"}});

// The caption of a stored code, or the value as written.
std::string caption_of(std::span<const SettingChoice> choices, const Json& value)
{
    // The match is exact: "center" gives 居中, while "Center" comes back unchanged.
    if (value.is_string()) {
        const auto found =
            std::ranges::find(choices, value.get_ref<const std::string&>(), &SettingChoice::code);
        return std::string(found != choices.end()
                               ? found->caption
                               : std::string_view(value.get_ref<const std::string&>()));
    }
    return value.dump();
}

// A number as written: 2, 0.5, 26.5; a text as it is.
std::string number_text(const Json& value)
{
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        const double number = value.get<double>();
        // A stored 28.0 reads as 28, while 26.5 falls through to the JSON form. The bound keeps
        // the cast within the range of long long.
        if (number == std::trunc(number) && std::abs(number) < 1e15) {
            return std::to_string(static_cast<long long>(number));
        }
    }
    return value.dump();
}

// Gives nullptr both for a missing member and for a value that is no object, so callers need a
// single check. The pointer refers into `object` and lasts no longer than it does.
const Json* inner(const Json& object, const char* name)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

void describe_paragraph(const Step& step, std::vector<std::string>& parts)
{
    if (const Json* alignment = step.member("alignment")) {
        parts.push_back(caption_of(alignments, *alignment));
    }
    // Presence decides, not the value: a stored 0 still adds "首行缩进 0 字符".
    if (const Json* chars = step.member("first_line_chars")) {
        parts.push_back("首行缩进 " + number_text(*chars) + " 字符");
    }
    if (const Json* spacing = step.member("line_spacing")) {
        const Json* rule = inner(*spacing, "rule");
        const Json* value = inner(*spacing, "value");
        const std::string number = value != nullptr ? number_text(*value) : "?";
        // With the value 28, "exactly" gives "行距固定值 28 磅"; with 1.25, "multiple" gives "1.25 倍行距".
        // A missing value shows as "?".
        if (rule != nullptr && *rule == "multiple") {
            parts.push_back(number + " 倍行距");
        } else if (rule != nullptr && (*rule == "exactly" || *rule == "at_least")) {
            parts.push_back("行距" + caption_of(line_rules, *rule) + " " + number + " 磅");
        } else if (rule != nullptr && caption_of(line_rules, *rule) != number_text(*rule)) {
            parts.push_back(caption_of(line_rules, *rule));
        } else {
            // Reached by a rule the table lacks, shown as written, or by spacing without a rule,
            // shown whole as JSON.
            parts.push_back("行距 " + (rule != nullptr ? number_text(*rule) : spacing->dump()));
        }
    }
    for (const auto& [member, caption] :
         {std::pair{"space_before", "段前 "}, std::pair{"space_after", "段后 "}}) {
        if (const Json* spacing = step.member(member)) {
            // Both members are needed: 0 with "points" gives "段前 0 磅", but if either is missing
            // the whole setting appears as JSON.
            const Json* value = inner(*spacing, "value");
            const Json* unit = inner(*spacing, "unit");
            parts.push_back(std::string(caption) +
                            (value != nullptr && unit != nullptr
                                 ? number_text(*value) + " " + caption_of(units, *unit)
                                 : spacing->dump()));
        }
    }
    if (const Json* pattern = step.member("pattern")) {
        parts.push_back("只改匹配 " + number_text(*pattern) + " 的段落");
    }
}

struct Distance {
    const char* member;
    const char* caption;
};
// The margins as one part, the header and footer distances as another.
constexpr Distance margins[] = {
    {"top_mm", "上"}, {"bottom_mm", "下"}, {"left_mm", "左"}, {"right_mm", "右"}};
constexpr Distance edge_distances[] = {{"header_mm", "页眉"}, {"footer_mm", "页脚"}};

void describe_page(const Step& step, std::vector<std::string>& parts)
{
    if (const Json* paper = step.member("paper")) {
        std::string text = number_text(*paper);
        // A width × height begins with a digit, a paper's name never.
        if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            text += " 毫米";
        }
        parts.push_back(text);
    }
    if (const Json* orientation = step.member("orientation")) {
        parts.push_back(caption_of(orientations, *orientation));
    }
    // Each group shares one unit at its end, as in "上 37 下 35 左 28 右 26 毫米". Distances the step
    // lacks are left out, and a group with none adds no part.
    for (const std::span<const Distance> group :
         {std::span<const Distance>(margins), std::span<const Distance>(edge_distances)}) {
        std::string text;
        for (const Distance& distance : group) {
            if (const Json* mm = step.member(distance.member)) {
                text += (text.empty() ? "" : " ") + std::string(distance.caption) + " " +
                        number_text(*mm);
            }
        }
        if (!text.empty()) {
            parts.push_back(text + " 毫米");
        }
    }
}

}  // namespace

std::span<const SettingChoice> alignment_choices() { return alignments; }
std::span<const SettingChoice> line_spacing_choices() { return line_rules; }
std::span<const SettingChoice> spacing_units() { return units; }
std::span<const SettingChoice> orientation_choices() { return orientations; }

std::string describe_settings(const Step& step)
{
    std::vector<std::string> parts;
    // An unknown type yields nullptr, and like a type without a describer it ends in the empty
    // text.
    const StepTypeInfo* type = find_step_type(step);
    if (type != nullptr && type->id == StepType::paragraph_format) {
        describe_paragraph(step, parts);
    } else if (type != nullptr && type->id == StepType::page_setup) {
        describe_page(step, parts);
    }
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

}  // namespace vellumora::model
