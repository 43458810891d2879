#pragma once

#include <string>

namespace vellumora::docx {
class MemoryBudget;
}

namespace vellumora::processing {

class OutputGuard;
class PreparedSteps;

// How a run reports progress. The desktop program logs into its window and
// redraws without handling input; the command line prints.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void log(const std::string& message) = 0;
    virtual void redraw() = 0;
};

// One document: open, apply every Step of the list made ready for the run in
// order, name, save into `output_folder`. Throws vellumora::Error; nothing is
// saved then. The output is refused when it would land outside
// `output_folder` or replace an input of the run (`guard`); the document's
// XML trees take their share of `memory`.
void process_single_file(const std::string& path, const PreparedSteps& steps,
                         const std::string& output_folder, const OutputGuard& guard,
                         docx::MemoryBudget& memory, RunObserver& observer);

struct BatchSummary {
    int succeeded = 0;
    int failed = 0;
};

// One document of the loop: "开始处理文件: {file}", the document's lines,
// then "{file} 处理成功" or the error line, and a redraw. True on success.
bool run_document(const std::string& path, const PreparedSteps& steps,
                  const std::string& output_folder, const OutputGuard& guard,
                  docx::MemoryBudget& memory, RunObserver& observer);

}  // namespace vellumora::processing
