#pragma once

#include "model/step.h"

#include <span>
#include <string>
#include <string_view>

namespace vellumora::model {

// One row of the table of the seven step types: every text by which a type is
// named, stored, logged and listed lives here and nowhere else.
struct StepTypeInfo {
    std::string_view code;          // "type" member
    std::string_view display_name;  // type list of the step dialog
    std::string_view stored_name;   // "name" member; may hold {font}
    std::string_view log_label;     // "  -> 步骤 {n} ({label}) 完成"
    std::string_view description;   // main step list, full refresh; may hold {font} or {count}
    std::string_view renumbered_description;  // main step list after a delete or move
    bool has_rules;
    bool takes_scope;  // may reach beyond the body (Step::with_whole_document_scope)
};

// In the order of the step dialog's type list.
std::span<const StepTypeInfo> step_types();
// nullptr for an unknown code.
const StepTypeInfo* find_step_type(std::string_view code);

enum class DescriptionForm { full_refresh, renumbered };
// The main step list's text for a Step, with the replacement texts for a
// missing font ("未知字体"), missing rules (0) and unknown types ("未知步骤描述"),
// and " (含表格等)" after it for a Step that reaches beyond the body.
std::string describe_step(const Step& step, DescriptionForm form);

// The fixed list of font names offered by every font combo box; the first
// one is the preselected font.
std::span<const std::string_view> font_names();

}  // namespace vellumora::model
