/*
 * Turns a step into a callable that works on a document. prepare_operation() picks the row for the
 * type's id and calls its prepare function, which reads the members it needs and returns an
 * Operation holding the result. That Operation can run on one document after another without going
 * back to the step, so a member refused in preparation fails before a document is touched.
 */
#include "processing/step_operations.h"

#include "docx/text/revisions.h"
#include "model/font_size.h"
#include "model/table_rows.h"
#include "platform/error.h"
#include "processing/page_setup.h"
#include "processing/paragraph_format.h"
#include "processing/paragraph_steps.h"
#include "processing/rule_fields.h"
#include "processing/string_style.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace vellumora::processing {
namespace {

Operation prepare_heading_to_text(const model::Step&, const docx::RevisionMark&)
{
    return [](docx::Document& doc, RunObserver&) {
        return StepCounts{convert_headings_to_text(doc), {}};
    };
}

Operation prepare_remove_automatic_numbering(const model::Step&, const docx::RevisionMark&)
{
    return [](docx::Document& doc, RunObserver&) {
        return StepCounts{remove_automatic_numbering(doc), {}};
    };
}

Operation prepare_set_font(const model::Step& step, const docx::RevisionMark&)
{
    const model::Json* font = step.member("font");
    if (font == nullptr || !font->is_string()) {
        throw Error("设置字体步骤缺少文本成员 \"font\"");
    }
    // Optional, unlike "font"; when absent it reaches set_document_font() as an empty text.
    const model::Json* latin = step.member("latin_font");
    if (latin != nullptr && !latin->is_string()) {
        throw Error("设置字体步骤的成员 \"latin_font\" 不是文本: " + latin->dump());
    }
    std::optional<int> size;
    if (const model::Json* field = step.member("size")) {
        try {
            size = model::size_field(*field);
        } catch (const Error& e) {
            // The message is thrown again with the step and the member named in front of it.
            throw Error(std::string("设置字体步骤的成员 \"size\": ") + e.what());
        }
    }
    // Captures copies, not the pointers into `step`, which may be gone when the operation runs.
    // scope_of() is evaluated here too, so an unknown "scope" throws while preparing.
    return [font = font->get<std::string>(), latin = latin ? latin->get<std::string>() : "",
            size, scope = scope_of(step)](docx::Document& doc, RunObserver& observer) {
        return StepCounts{set_document_font(doc, font, scope, &observer, latin, size), {}};
    };
}

Operation prepare_regex_heading(const model::Step& step, const docx::RevisionMark&)
{
    // std::function copies its callable, and the shared pointer lets the copies use one set of
    // prepared rules; it is const because the same set serves document after document.
    auto rules = std::make_shared<const HeadingRules>(rule_list(step.member("rules")));
    return [rules](docx::Document& doc, RunObserver&) { return counts_of(rules->apply(doc)); };
}

Operation prepare_regex_string_style(const model::Step& step, const docx::RevisionMark&)
{
    // Patterns are compiled here, once for the run. One that fails to compile does not throw: its
    // rule keeps a warning, which is logged while paragraphs are read.
    auto rules = std::make_shared<const StringStyleRules>(rule_list(step.member("rules")),
                                                          scope_of(step));
    return [rules](docx::Document& doc, RunObserver& observer) {
        return counts_of(rules->apply(doc, observer));
    };
}

// The revision mark for a Step with "track_changes": true; none without it.
std::optional<docx::RevisionMark> tracking(const model::Step& step, const docx::RevisionMark& mark)
{
    const model::Json* track = step.member("track_changes");
    if (track == nullptr) {
        return std::nullopt;
    }
    if (!track->is_boolean()) {
        throw Error("步骤的成员 \"track_changes\" 不是 true 或 false: " + track->dump());
    }
    // False gives the same as a missing member; true copies `mark` into the result.
    return track->get<bool>() ? std::optional(mark) : std::nullopt;
}

Operation prepare_regex_replace(const model::Step& step, const docx::RevisionMark& mark)
{
    auto rules = std::make_shared<const ReplaceRules>(rule_list(step.member("rules")),
                                                      scope_of(step), tracking(step, mark));
    return [rules](docx::Document& doc, RunObserver& observer) {
        return counts_of(rules->apply(doc, observer));
    };
}

Operation prepare_paragraph_format(const model::Step& step, const docx::RevisionMark&)
{
    // The members are parsed once into `format`, which the lambda owns; applying it reads no JSON.
    return [format = read_paragraph_format(step)](docx::Document& doc, RunObserver&) {
        return StepCounts{apply_paragraph_format(doc, format), {}};
    };
}

Operation prepare_page_setup(const model::Step& step, const docx::RevisionMark&)
{
    return [setup = read_page_setup(step)](docx::Document& doc, RunObserver&) {
        return StepCounts{apply_page_setup(doc, setup), {}};
    };
}

// The choice is a template argument, so each instance is a plain function that fits the table, and
// the lambda needs no capture.
template <docx::RevisionChoice choice>
Operation prepare_revisions(const model::Step&, const docx::RevisionMark&)
{
    return [](docx::Document& doc, RunObserver&) {
        return StepCounts{docx::resolve_revisions(doc, choice), {}};
    };
}

// A file-name Step acts on the output name only.
Operation leave_document_alone(const model::Step&, const docx::RevisionMark&) { return {}; }

// A type's operation is the entry at its id.
struct OperationRow {
    model::StepType type;
    Operation (*prepare)(const model::Step& step, const docx::RevisionMark& mark);
};

// Indexed by the numeric value of StepType, so the rows must stand in the order of those values,
// and a new type needs a row at its own.
constexpr std::array<OperationRow, model::step_type_count> operations{{
    {model::StepType::heading_to_text, prepare_heading_to_text},
    {model::StepType::remove_automatic_numbering, prepare_remove_automatic_numbering},
    {model::StepType::set_font, prepare_set_font},
    {model::StepType::regex_heading, prepare_regex_heading},
    {model::StepType::regex_replace, prepare_regex_replace},
    {model::StepType::regex_filename, leave_document_alone},
    {model::StepType::regex_string_style, prepare_regex_string_style},
    {model::StepType::paragraph_format, prepare_paragraph_format},
    {model::StepType::page_setup, prepare_page_setup},
    {model::StepType::accept_revisions, prepare_revisions<docx::RevisionChoice::accept>},
    {model::StepType::reject_revisions, prepare_revisions<docx::RevisionChoice::reject>},
}};
// `type` serves this compile-time check alone; prepare_operation() goes by position and would run
// the wrong step if two rows were swapped.
static_assert(model::one_row_per_value<model::step_type_count>(operations, &OperationRow::type));

}  // namespace

Operation prepare_operation(const model::StepTypeInfo& info, const model::Step& step,
                            const docx::RevisionMark& mark)
{
    // The result can be an empty function, as for regex_filename; calling that throws
    // std::bad_function_call, so a caller that runs it must test it first.
    return operations[static_cast<std::size_t>(info.id)].prepare(step, mark);
}

}  // namespace vellumora::processing
