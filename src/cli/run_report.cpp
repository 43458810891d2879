/*
 * Builds the JSON report from the results of a run. One pass over the documents writes an object
 * for each and, for those that succeeded, adds the counts of their steps to the totals, which go
 * into the summary at the end.
 */
#include "cli/run_report.h"

#include "platform/utf8.h"

namespace vellumora::cli {
namespace {

// Steps are numbered from 1 in the report. "count" is left out for a step without counts, and so
// differs from a count of 0; "per_rule" is left out when empty.
json::Json step_json(std::size_t index, const processing::StepResult& step)
{
    json::Json object{{"step", index + 1}, {"type", step.type}, {"name", step.label}};
    if (step.counts) {
        object["count"] = step.counts->total;
        if (!step.counts->per_rule.empty()) {
            object["per_rule"] = step.counts->per_rule;
        }
    }
    return object;
}

}  // namespace

json::Json run_report(const std::vector<processing::DocumentResult>& documents,
                      const processing::BatchSummary& summary, bool dry_run,
                      double elapsed_seconds)
{
    json::Json list = json::Json::array();
    // Step totals over the documents that succeeded.
    std::vector<json::Json> totals;
    for (const processing::DocumentResult& document : documents) {
        json::Json steps = json::Json::array();
        for (std::size_t i = 0; i < document.steps.size(); ++i) {
            steps.push_back(step_json(i, document.steps[i]));
        }
        // A path may hold bytes that are not valid UTF-8, which JSON text cannot carry, so they
        // are replaced. "output" and "error" are both present in every object, the one that does
        // not apply as null.
        list.push_back({{"input", platform::replace_invalid_utf8(document.input)},
                        {"output", document.succeeded ? json::Json(document.output) : json::Json()},
                        {"status", document.succeeded ? "succeeded" : "failed"},
                        {"error", document.succeeded ? json::Json() : json::Json(document.error)},
                        {"steps", std::move(steps)}});
        if (!document.succeeded) {
            continue;
        }
        for (std::size_t i = 0; i < document.steps.size(); ++i) {
            // The index rises by one, so at most the next row is missing. It is copied from the
            // step and its count set to 0, since the addition below counts this document too:
            // counts of 3 and 5 give 0, 3, then 8.
            if (i == totals.size()) {
                totals.push_back(step_json(i, document.steps[i]));
                totals.back().erase("per_rule");
                if (totals.back().contains("count")) {
                    totals.back()["count"] = 0;
                }
            }
            if (document.steps[i].counts) {
                totals[i]["count"] =
                    totals[i]["count"].get<std::size_t>() + document.steps[i].counts->total;
            }
        }
    }
    return {{"report_version", 1},
            {"dry_run", dry_run},
            {"documents", std::move(list)},
            {"summary",
             {{"documents", summary.succeeded + summary.failed},
              {"succeeded", summary.succeeded},
              {"failed", summary.failed},
              {"not_started", summary.not_started},
              {"elapsed_seconds", elapsed_seconds},
              {"steps", totals}}}};
}

}  // namespace vellumora::cli
