#pragma once

#include "model/step_types.h"
#include "processing/batch.h"

#include <cstddef>
#include <string>

namespace vellumora::processing {

// The Chinese lines a run writes about its documents and steps, the same for
// the window and the command line.

// "开始处理文件: {file}"
std::string document_started_line(const std::string& file);
// "{file} 处理成功"
std::string document_succeeded_line(const std::string& file);
// "处理文件 {file} 时出错: {error}"
std::string document_failed_line(const std::string& file, const std::string& error);

// "处理完成: 成功 N 个, 失败 M 个", or after a stop "处理已停止: ..." with the
// documents not started too.
std::string summary_line(const BatchSummary& summary);

// "  -> 步骤 {n} ({label}) 完成", then what the Step changed when it counts
// anything (in the words of its type `info`: ": 替换 12 处"), with each
// rule's part when there are several (" (各规则: 3, 9)"). `index` counts from 0.
std::string step_done_line(std::size_t index, const StepResult& step,
                           const model::StepTypeInfo* info);

}  // namespace vellumora::processing
