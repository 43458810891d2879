#include "processing/batch_job.h"

#include "processing/output_guard.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellumora::processing {
namespace {

// Keeps one document's lines until the document is done, so that documents
// processed side by side never interleave their lines.
class BufferingObserver : public RunObserver {
public:
    void log(const std::string& message) override { lines.push_back(message); }
    void redraw() override {}
    std::vector<std::string> lines;
};

}  // namespace

BatchJob::BatchJob(std::vector<std::string> documents, const std::vector<model::Step>& steps,
                   std::string output_folder, int parallel_documents, std::uint64_t memory_limit)
    : documents_(std::move(documents)),
      steps_(steps),
      output_folder_(std::move(output_folder)),
      parallel_documents_(std::max(parallel_documents, 1)),
      memory_limit_(memory_limit)
{
}

BatchSummary BatchJob::run(RunObserver& observer) const
{
    const OutputGuard guard(documents_);
    docx::MemoryBudget memory(memory_limit_);
    BatchSummary summary;
    const auto count_result = [&](bool succeeded) {
        ++(succeeded ? summary.succeeded : summary.failed);
    };
    const std::size_t count = documents_.size();
    if (parallel_documents_ == 1 || count <= 1) {
        for (const std::string& document : documents_) {
            count_result(run_document(document, steps_, output_folder_, guard, memory, observer));
        }
        return summary;
    }

    // Workers take documents in order; this thread passes on each document's
    // lines once it and every document before it are done.
    std::vector<BufferingObserver> buffers(count);
    std::vector<char> done(count, 0);
    std::vector<char> succeeded(count, 0);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            const bool ok =
                run_document(documents_[i], steps_, output_folder_, guard, memory, buffers[i]);
            const std::lock_guard lock(mutex);
            succeeded[i] = ok;
            done[i] = 1;
            finished.notify_all();
        }
    };
    std::vector<std::jthread> workers;
    const auto worker_count = std::min(static_cast<std::size_t>(parallel_documents_), count);
    for (std::size_t w = 0; w < worker_count; ++w) {
        workers.emplace_back(work);
    }
    for (std::size_t i = 0; i < count; ++i) {
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done[i] != 0; });
        }
        for (const std::string& line : buffers[i].lines) {
            observer.log(line);
        }
        observer.redraw();
        count_result(succeeded[i] != 0);
    }
    return summary;
}

}  // namespace vellumora::processing
