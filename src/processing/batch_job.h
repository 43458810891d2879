#pragma once

#include "docx/package/memory_budget.h"
#include "model/step.h"
#include "processing/batch.h"
#include "processing/prepared_steps.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace vellumora::processing {

// How many documents to process side by side by default: one per core, but
// no more than the memory limit gives each a fair share of.
int default_parallel_documents(std::uint64_t memory_limit = docx::MemoryBudget::default_limit);

// A whole run, the same for the window and the command line: documents, the
// steps made ready once, the output folder and how many documents are
// processed side by side, and who writes the tracked changes of steps that
// write them. The output folder must exist.
class BatchJob {
public:
    BatchJob(std::vector<std::string> documents, const std::vector<model::Step>& steps,
             std::string output_folder, int parallel_documents = 1,
             std::uint64_t memory_limit = docx::MemoryBudget::default_limit,
             RunMode mode = RunMode::write, docx::RevisionMark revisions = {});

    // Every document, each failure contained to its document and logged as
    // "处理文件 {file} 时出错: {error}". The observer is called on the calling
    // thread only, with each document's lines together and in document order
    // whatever the parallelism, and a redraw after each document. Documents
    // in progress together share the memory limit. Once `stop` is requested
    // the documents in progress are finished and no other is started; the
    // log then says how many were done.
    BatchSummary run(RunObserver& observer, std::stop_token stop = {}) const;

private:
    std::vector<std::string> documents_;
    PreparedSteps steps_;
    std::string output_folder_;
    int parallel_documents_;
    std::uint64_t memory_limit_;
    RunMode mode_;
};

}  // namespace vellumora::processing
