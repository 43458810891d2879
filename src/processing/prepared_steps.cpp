/*
 * Turns a step list into operations once, then runs them on each document and works out its output
 * name. An error in preparing a step does not leave the constructor: it becomes an operation that
 * throws it again in apply, or is kept for output_name when a file-name rule is at fault.
 */
#include "processing/prepared_steps.h"

#include "model/step_types.h"
#include "platform/error.h"
#include "platform/local_time.h"
#include "platform/phase_times.h"
#include "processing/output_name.h"
#include "processing/rule_fields.h"
#include "processing/run_lines.h"
#include "processing/step_operations.h"

#include <algorithm>

namespace vellumora::processing {

PreparedSteps::PreparedSteps(const std::vector<model::Step>& steps, docx::RevisionMark mark)
{
    // Filled in before the loop, so that all steps of the run share one time.
    if (mark.date.empty()) {
        mark.date = platform::utc_now_iso8601();
    }
    for (const model::Step& step : steps) {
        const model::StepTypeInfo* info = model::find_step_type(step);
        Prepared prepared{
            step.type(), info ? std::string(info->log_label) : std::string(), {}, info};
        try {
            if (info != nullptr) {
                prepared.operation = prepare_operation(*info, step, mark);
            }
        } catch (const std::exception& e) {
            // The message is copied into the closure, because the exception is gone once the
            // handler ends.
            prepared.operation = [message = std::string(e.what())](
                                     docx::Document&, RunObserver&) -> StepCounts {
                throw Error(message);
            };
        }
        steps_.push_back(std::move(prepared));

        // Only the first known step that leaves documents alone gets past this; later ones add no
        // rules.
        if (info == nullptr || info->changes_document || has_filename_step_) {
            continue;
        }
        has_filename_step_ = true;
        try {
            // Rules are added one at a time: with a faulty third record, the first two stay and
            // still run in output_name before it throws.
            for (const model::Json& rule : rule_list(step.member("rules"))) {
                filename_rules_.push_back(FilenameRule::from_record(rule));
            }
        } catch (const std::exception& e) {
            filename_error_ = e.what();
        }
    }
}

void PreparedSteps::apply(docx::Document& doc, RunObserver& observer,
                          std::vector<StepResult>& results) const
{
    const platform::PhaseTimer timer(platform::Phase::steps);
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Prepared& step = steps_[i];
        // Added before the operation runs, so if that throws, the last entry is the failing step
        // with its counts still empty.
        StepResult& result = results.emplace_back(StepResult{step.type, step.label, {}});
        if (step.operation) {
            result.counts = step.operation(doc, observer);
        }
        observer.log(step_done_line(i, result, step.info));
        observer.redraw();
    }
}

bool PreparedSteps::changes_documents() const
{
    // A step that failed to prepare holds the throwing operation, so it counts here and its error
    // is reached in apply.
    return std::ranges::any_of(steps_, [](const Prepared& step) { return bool(step.operation); });
}

std::string PreparedSteps::output_name(const std::string& file_name, RunObserver& observer) const
{
    const FileNameParts parts = split_file_name(file_name);
    if (!has_filename_step_) {
        return parts.stem + "_processed" + parts.extension;
    }
    std::string stem = parts.stem;
    for (const FilenameRule& rule : filename_rules_) {
        stem = rule.apply_filename_regex_replace(stem, observer);
    }
    if (!filename_error_.empty()) {
        throw Error(filename_error_);
    }
    const std::string name = stem + parts.extension;
    observer.log("  -> 文件名已修改为: " + name);
    return name;
}

}  // namespace vellumora::processing
