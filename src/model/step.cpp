#include "model/step.h"

#include "model/step_types.h"
#include "platform/error.h"

#include <utility>

namespace vellumora::model {
namespace {

std::string stored_name_of(std::string_view code)
{
    return std::string(find_step_type(code)->stored_name);
}

}  // namespace

Step::Step(Json members) : members_(std::move(members))
{
    if (!members_.is_object()) {
        throw Error("a step must be a JSON object, not " + std::string(members_.type_name()));
    }
}

Step Step::heading_to_text()
{
    return Step(Json{{"type", "heading_to_text"}, {"name", stored_name_of("heading_to_text")}});
}

Step Step::remove_automatic_numbering()
{
    return Step(Json{{"type", "remove_automatic_numbering"},
                     {"name", stored_name_of("remove_automatic_numbering")}});
}

Step Step::set_font(const std::string& font)
{
    std::string name = stored_name_of("set_font");
    name.replace(name.find("{font}"), std::string_view("{font}").size(), font);
    return Step(Json{{"type", "set_font"}, {"font", font}, {"name", name}});
}

Step Step::with_rules(std::string_view type, Json rules)
{
    const StepTypeInfo* info = find_step_type(type);
    if (info == nullptr || !info->has_rules) {
        throw Error("not a rule-driven step type: " + std::string(type));
    }
    if (!rules.is_array()) {
        throw Error("the rules of a step must be an array");
    }
    Json members = Json::object();
    members["type"] = info->code;
    members["rules"] = std::move(rules);
    members["name"] = info->stored_name;
    return Step(std::move(members));
}

Step Step::with_whole_document_scope() const
{
    Json members = members_;
    members["scope"] = whole_document_scope;
    return Step(std::move(members));
}

bool Step::reaches_whole_document() const
{
    const Json* scope = member("scope");
    return scope != nullptr && scope->is_string() &&
           scope->get_ref<const std::string&>() == whole_document_scope;
}

std::string Step::type() const
{
    const Json* found = member("type");
    return found != nullptr && found->is_string() ? found->get<std::string>() : std::string();
}

const Json* Step::member(std::string_view name) const
{
    const auto found = members_.find(name);
    return found == members_.end() ? nullptr : &*found;
}

}  // namespace vellumora::model
