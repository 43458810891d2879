/*
 * Builds processing steps and reads them back as JSON objects. The factory functions check the
 * request against the step type's row in the table, then pass through created, which adds the type
 * code and the stored name around the given members. The with_ functions without a type argument
 * return a changed copy and leave the original as it is. Readers go through member, so a missing
 * member or one of the wrong JSON type gives a default instead of an exception.
 */
#include "model/step.h"

#include "model/step_types.h"
#include "platform/error.h"

#include <utility>

namespace vellumora::model {
namespace {

// "type" first and "name" last, with the members of the type between them.
Step created(const StepTypeInfo& info, Json members)
{
    // The name is assigned after the update, so a "name" among the given members gives way to the
    // type's stored name.
    Json step{{"type", info.code}};
    step.update(members);
    step["name"] = info.stored_name;
    return Step(std::move(step));
}

}  // namespace

Step::Step(Json members) : members_(std::move(members))
{
    // member and the copying functions look members up by key, which needs an object, so any other
    // JSON value is refused at construction.
    if (!members_.is_object()) {
        throw Error("a step must be a JSON object, not " + std::string(members_.type_name()));
    }
}

Step Step::of_type(StepType type)
{
    const StepTypeInfo& info = step_type_info(type);
    if (info.takes_font || info.rule_kind) {
        throw Error("a step of this type needs its members: " + std::string(info.code));
    }
    return created(info, Json::object());
}

Step Step::heading_to_text() { return of_type(StepType::heading_to_text); }

Step Step::remove_automatic_numbering() { return of_type(StepType::remove_automatic_numbering); }

Step Step::set_font(const std::string& font, const std::string& latin_font,
                    const std::string& size)
{
    Json members{{"font", font}};
    if (!latin_font.empty()) {
        members["latin_font"] = latin_font;
    }
    if (!size.empty()) {
        members["size"] = size;
    }
    Step step = created(step_type_info(StepType::set_font), std::move(members));
    std::string& name = step.members_["name"].get_ref<std::string&>();
    // created leaves the "{font}" of the table's stored name in place, and it is filled here from
    // the finished step. The table text must keep that placeholder: without it find gives npos and
    // replace throws.
    name.replace(name.find("{font}"), std::string_view("{font}").size(), fonts_named(step));
    return step;
}

std::string fonts_named(const Step& step)
{
    const Json* font = step.member("font");
    if (font == nullptr) {
        return "未知字体";
    }
    // A step read from a file may hold any JSON value here, so one that is not a string is shown
    // as its JSON text; a size stored as the number 10.5 appears as "，10.5". A Latin font that is
    // not a string is left out instead.
    std::string named = font->is_string() ? font->get<std::string>() : font->dump();
    if (const Json* latin = step.member("latin_font");
        latin != nullptr && latin->is_string() && !latin->get_ref<const std::string&>().empty()) {
        named += " / " + latin->get<std::string>();
    }
    if (const Json* size = step.member("size");
        size != nullptr && !(size->is_string() && size->get_ref<const std::string&>().empty())) {
        named += "，" + (size->is_string() ? size->get<std::string>() : size->dump());
    }
    return named;
}

Step Step::with_settings(StepType type, const Json& settings)
{
    const StepTypeInfo& info = step_type_info(type);
    if (info.takes_font || info.rule_kind || !settings.is_object()) {
        throw Error("not a step type that takes settings: " + std::string(info.code));
    }
    return created(info, settings);
}

Step Step::with_rules(StepType type, Json rules)
{
    const StepTypeInfo& info = step_type_info(type);
    if (!info.rule_kind) {
        throw Error("not a rule-driven step type: " + std::string(info.code));
    }
    if (!rules.is_array()) {
        throw Error("the rules of a step must be an array");
    }
    return created(info, Json{{"rules", std::move(rules)}});
}

Step Step::with_whole_document_scope() const
{
    Json members = members_;
    // Overwrites a scope that is already there, so calling this twice gives the same step.
    members["scope"] = whole_document_scope;
    return Step(std::move(members));
}

bool Step::reaches_whole_document() const
{
    const Json* scope = member("scope");
    return scope != nullptr && scope->is_string() &&
           scope->get_ref<const std::string&>() == whole_document_scope;
}

Step Step::with_tracked_changes() const
{
    Json members = members_;
    members["track_changes"] = true;
    return Step(std::move(members));
}

bool Step::tracks_changes() const
{
    const Json* track = member("track_changes");
    // Only the JSON value true counts; 1 or the string "true" leaves tracking off.
    return track != nullptr && track->is_boolean() && track->get<bool>();
}

std::string Step::type() const
{
    const Json* found = member("type");
    return found != nullptr && found->is_string() ? found->get<std::string>() : std::string();
}

const Json* Step::member(std::string_view name) const
{
    const auto found = members_.find(name);
    // The pointer leads into this step's own members, so it must not outlive the step or a change
    // to it.
    return found == members_.end() ? nullptr : &*found;
}

}  // namespace vellumora::model
