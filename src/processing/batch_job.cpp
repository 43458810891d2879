#include "processing/batch_job.h"

#include "docx/package/parallel_deflate.h"
#include "platform/cores.h"
#include "platform/thread_cache.h"
#include "processing/output_guard.h"
#include "processing/run_lines.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellumora::processing {
namespace {

// A document below this share of the memory limit would wait for memory
// more than it works.
constexpr std::uint64_t memory_per_document = 256ull * 1024 * 1024;

// Keeps one document's lines until the document is done, so that documents
// processed side by side never interleave their lines.
class BufferingObserver : public RunObserver {
public:
    void log(const std::string& message) override { lines.push_back(message); }
    void redraw() override {}
    std::vector<std::string> lines;
};

// A document's place in the run: waiting for a worker, done, or left out by
// a stop.
enum class Outcome : char { pending, done, not_started };

}  // namespace

int default_parallel_documents(std::uint64_t memory_limit)
{
    const auto cores = static_cast<std::uint64_t>(platform::usable_cores());
    const std::uint64_t by_memory = std::max<std::uint64_t>(1, memory_limit / memory_per_document);
    return static_cast<int>(std::min({cores, by_memory, std::uint64_t{256}}));
}

BatchJob::BatchJob(std::vector<std::string> documents, const std::vector<model::Step>& steps,
                   std::string output_folder, int parallel_documents, std::uint64_t memory_limit,
                   RunMode mode, docx::RevisionMark revisions)
    : documents_(std::move(documents)),
      steps_(steps, std::move(revisions)),
      output_folder_(std::move(output_folder)),
      parallel_documents_(std::max(parallel_documents, 1)),
      memory_limit_(memory_limit),
      mode_(mode)
{
}

BatchSummary BatchJob::run(RunObserver& observer, std::stop_token stop) const
{
    // The calling thread may work too, and may be a thread that ends after
    // the run (the window's background run).
    const platform::ThreadCacheOwner thread_cache;
    const OutputGuard guard(documents_);
    docx::MemoryBudget memory(memory_limit_);
    const std::size_t count = documents_.size();
    std::vector<Outcome> outcomes(count, Outcome::pending);
    std::vector<DocumentResult> results(count);
    std::vector<BufferingObserver> buffers(count);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;

    // Workers take documents in order; the calling thread passes on each
    // document's lines once it and every document before it are done. With
    // one document at a time the calling thread is the worker and logs
    // straight away.
    const bool in_line = parallel_documents_ == 1 || count <= 1;
    const auto process = [&](std::size_t i) {
        if (stop.stop_requested()) {
            return Outcome::not_started;
        }
        RunObserver& target = in_line ? observer : buffers[i];
        // The document keeps its core: large parts deflate on the others.
        const docx::DocumentCoreClaim core;
        results[i] =
            run_document(documents_[i], steps_, output_folder_, guard, memory, target, mode_);
        return Outcome::done;
    };
    const auto work = [&] {
        const platform::ThreadCacheOwner thread_cache;
        for (std::size_t i = next++; i < count; i = next++) {
            const Outcome outcome = process(i);
            const std::lock_guard lock(mutex);
            outcomes[i] = outcome;
            finished.notify_all();
        }
    };
    std::vector<std::jthread> workers;
    if (!in_line) {
        const auto worker_count = std::min(static_cast<std::size_t>(parallel_documents_), count);
        for (std::size_t w = 0; w < worker_count; ++w) {
            workers.emplace_back(work);
        }
    }

    BatchSummary summary;
    for (std::size_t i = 0; i < count; ++i) {
        observer.progress(i, count, document_file_name(documents_[i]));
        Outcome outcome = Outcome::pending;
        if (in_line) {
            outcome = process(i);
        } else {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return outcomes[i] != Outcome::pending; });
            outcome = outcomes[i];
        }
        if (outcome != Outcome::done) {
            ++summary.not_started;
            continue;
        }
        ++(results[i].succeeded ? summary.succeeded : summary.failed);
        for (const std::string& line : buffers[i].lines) {
            observer.log(line);
        }
        if (!in_line) {
            observer.redraw();
        }
        observer.document_done(results[i]);
    }
    observer.progress(count, count, {});
    if (summary.not_started > 0) {
        observer.log(summary_line(summary));
        observer.redraw();
    }
    return summary;
}

}  // namespace vellumora::processing
