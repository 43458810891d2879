/*
 * Puts together the lines that report a run and returns them as strings without a line end;
 * writing them out is left to the caller.
 */
#include "processing/run_lines.h"

namespace vellumora::processing {

std::string document_started_line(const std::string& file) { return "开始处理文件: " + file; }

std::string document_succeeded_line(const std::string& file) { return file + " 处理成功"; }

std::string document_failed_line(const std::string& file, const std::string& error)
{
    return "处理文件 " + file + " 时出错: " + error;
}

std::string summary_line(const BatchSummary& summary)
{
    // Documents not started are the one sign of a stop; failures alone still read as completed.
    std::string line = summary.not_started > 0 ? "处理已停止: " : "处理完成: ";
    line += "成功 " + std::to_string(summary.succeeded) + " 个, 失败 " +
            std::to_string(summary.failed) + " 个";
    if (summary.not_started > 0) {
        line += ", 未处理 " + std::to_string(summary.not_started) + " 个";
    }
    return line;
}

std::string step_done_line(std::size_t index, const StepResult& step,
                           const model::StepTypeInfo* info)
{
    std::string line = "  -> 步骤 " + std::to_string(index + 1) + " (" + step.label + ") 完成";
    // A step without counts, or a type without words for them, ends its line here.
    if (!step.counts || info == nullptr || info->count_before.empty()) {
        return line;
    }
    line += ": ";
    line += info->count_before;
    line += std::to_string(step.counts->total);
    line += info->count_after;
    // One rule's part would only repeat the total, so the parts need two rules or more: 3 and 9
    // give 12, then "3, 9".
    if (step.counts->per_rule.size() > 1) {
        line += " (各规则: ";
        for (std::size_t r = 0; r < step.counts->per_rule.size(); ++r) {
            line += (r == 0 ? "" : ", ") + std::to_string(step.counts->per_rule[r]);
        }
        line += ')';
    }
    return line;
}

}  // namespace vellumora::processing
