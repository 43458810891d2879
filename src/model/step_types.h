#pragma once

#include "model/rule_library.h"
#include "model/step.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vellumora::model {

// The step types, in the order of the step dialog's type list.
enum class StepType {
    heading_to_text,
    remove_automatic_numbering,
    set_font,
    regex_heading,
    regex_replace,
    regex_filename,
    regex_string_style,
    paragraph_format,
    page_setup,
    accept_revisions,
    reject_revisions,
};
// The length of every array indexed by a StepType; reject_revisions is the last type.
inline constexpr std::size_t step_type_count =
    static_cast<std::size_t>(StepType::reject_revisions) + 1;

// One row of the table of step types: every text by which a type is named,
// stored, logged and listed, and what its Steps hold and reach, lives here
// and nowhere else. What a type does to a document is its operation, found
// by its id in processing/step_operations.cpp.
struct StepTypeInfo {
    StepType id;
    std::string_view code;          // "type" member
    std::string_view display_name;  // type list of the step dialog
    std::string_view stored_name;   // "name" member; may hold {font}
    std::string_view log_label;     // "  -> 步骤 {n} ({label}) 完成"
    // main step list, full refresh; may hold {font}, {count} or {settings}
    // (what a step that sets formats sets, in parentheses)
    std::string_view description;
    std::string_view renumbered_description;  // main step list after a delete or move
    // A run's line about what a Step changed: count_before, the count,
    // count_after ("替换 12 处"); empty for a type that counts nothing.
    std::string_view count_before = {};
    std::string_view count_after = {};
    bool takes_font = false;                 // "font" member
    std::optional<RuleKind> rule_kind = {};  // the records of its "rules" member
    bool takes_scope = false;      // may reach beyond the body (Step::with_whole_document_scope)
    bool tracks_changes = false;   // may write its changes as revisions (Step::with_tracked_changes)
    bool changes_document = true;  // false: it renames the output and leaves the document alone
};

// In the order of the step dialog's type list.
std::span<const StepTypeInfo> step_types();
const StepTypeInfo& step_type_info(StepType type);
// The row of a Step's "type" member; nullptr when it names no type or the
// Step has none. The one place where a type is known by its code.
const StepTypeInfo* find_step_type(const Step& step);

enum class DescriptionForm { full_refresh, renumbered };
// The main step list's text for a Step, with the replacement texts for a
// missing font ("未知字体"), missing rules (0) and unknown types ("未知步骤描述"),
// and " (含表格等)" after it for a Step that reaches beyond the body.
std::string describe_step(const Step& step, DescriptionForm form);

// The fixed list of font names offered by every font combo box; the first
// one is the preselected font.
std::span<const std::string_view> font_names();

}  // namespace vellumora::model
