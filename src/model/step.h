#pragma once

#include "json/json_io.h"

#include <string>
#include <string_view>

namespace vellumora::model {

using json::Json;

// The step types and their table: model/step_types.h.
enum class StepType;

// A rule record is a JSON array of its fields by position, kept exactly as it
// was read or created (a level stored as the string "2" stays a string).
using Rule = Json;

// One processing step: a JSON object whose members stay in creation order.
// Members the program does not know survive a save unchanged, because the
// whole object is kept as it was read.
class Step {
public:
    Step() = default;
    explicit Step(Json members);

    // A Step of a type that holds nothing but "type" and "name"; throws for
    // the others.
    static Step of_type(StepType type);
    static Step heading_to_text();
    static Step remove_automatic_numbering();
    // With a Latin font ("西文字体") beside the Chinese one and a size as
    // model/font_size reads it ("三号", "10.5"), named in the Step's name as
    // "设置字体为 仿宋 / Times New Roman，三号"; each left out when empty.
    static Step set_font(const std::string& font, const std::string& latin_font = {},
                         const std::string& size = {});
    // For the types that set formats (paragraph_format, page_setup): their
    // settings, each member one that is changed.
    static Step with_settings(StepType type, const Json& settings);
    // For the rule-driven types; `rules` is an array of rule arrays.
    static Step with_rules(StepType type, Json rules);

    const Json& members() const { return members_; }

    // The step types that work on paragraph text may reach beyond the body
    // (tables, headers and footers, notes, comments, text boxes and content
    // controls) through one member, "scope": "all", written after the others.
    // A Step without it works on the body alone, as before it existed.
    static constexpr std::string_view whole_document_scope = "all";
    Step with_whole_document_scope() const;
    bool reaches_whole_document() const;

    // The text steps may write their changes as revisions a reviewer
    // accepts or rejects in Word: "track_changes": true, after the others.
    Step with_tracked_changes() const;
    bool tracks_changes() const;

    // The "type" member, or the empty text when it is missing or not a text.
    std::string type() const;
    // The named member, or nullptr when the Step does not have it.
    const Json* member(std::string_view name) const;

private:
    Json members_ = Json::object();
};

// A font Step's fonts as its name and description show them: "仿宋", or
// "仿宋 / Times New Roman" with a Latin font, and "，三号" after them with a
// size; "未知字体" without "font".
std::string fonts_named(const Step& step);

}  // namespace vellumora::model
