#include "docx/package/parallel_deflate.h"

#include "platform/cores.h"
#include "platform/error.h"
#include "platform/phase_times.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vellumora::docx {
namespace {

constexpr std::size_t chunk_size = 128 * 1024;
// Deflate's window: what a chunk may refer back to.
constexpr std::size_t dictionary_size = 32 * 1024;

std::atomic<unsigned> claimed_cores{0};

// One chunk to deflate: the bytes before it that prime it, then its own.
struct Job {
    std::size_t index;
    std::string input;
    std::size_t primed;
    bool last;
};

struct Result {
    std::string bytes;
    std::uint32_t crc = 0;
    std::size_t length = 0;
};

// One thread's zlib stream, reset for every chunk it takes.
class ChunkDeflater {
public:
    explicit ChunkDeflater(int level)
    {
        if (deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw Error("保存文档失败: 内存不足");
        }
    }
    ~ChunkDeflater() { deflateEnd(&stream_); }
    ChunkDeflater(const ChunkDeflater&) = delete;
    ChunkDeflater& operator=(const ChunkDeflater&) = delete;

    // All but the last chunk end with an empty stored block, which leaves
    // the stream open and on a byte boundary.
    Result deflate_chunk(const Job& job)
    {
        const platform::PhaseTimer timer(platform::Phase::deflate);
        auto* input = reinterpret_cast<Bytef*>(const_cast<char*>(job.input.data()));
        const std::size_t length = job.input.size() - job.primed;
        deflateReset(&stream_);
        if (job.primed > 0) {
            deflateSetDictionary(&stream_, input, static_cast<uInt>(job.primed));
        }
        // The bound covers the worst case; the flush marker adds five bytes.
        // The room is reused for every chunk, and each result is copied out
        // at its own size, which is what the whole part then holds.
        room_.resize(deflateBound(&stream_, static_cast<uLong>(length)) + 16);
        stream_.next_in = input + job.primed;
        stream_.avail_in = static_cast<uInt>(length);
        stream_.next_out = reinterpret_cast<Bytef*>(room_.data());
        stream_.avail_out = static_cast<uInt>(room_.size());
        const int result = deflate(&stream_, job.last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool complete =
            job.last ? result == Z_STREAM_END
                     : result == Z_OK && stream_.avail_in == 0 && stream_.avail_out > 0;
        if (!complete) {
            throw Error("保存文档失败: 压缩失败");
        }
        return {std::string(room_.data(), room_.size() - stream_.avail_out),
                libdeflate_crc32(0, job.input.data() + job.primed, length), length};
    }

private:
    z_stream stream_{};
    std::string room_;
};

}  // namespace

std::size_t DeflatedStream::size() const
{
    std::size_t total = 0;
    for (const std::string& piece : pieces) {
        total += piece.size();
    }
    return total;
}

struct ChunkedDeflater::State {
    explicit State(int compression_level, unsigned threads)
        : level(compression_level), queue_limit(2 * std::max(threads, 1u))
    {
    }

    // Deflates the jobs at the front of the queue while `busy` holds; runs
    // the chunks outside the lock.
    template <typename Busy>
    void work_while(std::unique_lock<std::mutex>& lock, ChunkDeflater& deflater, Busy busy)
    {
        while (!failure && busy() && !queue.empty()) {
            Job job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            try {
                Result result = deflater.deflate_chunk(job);
                lock.lock();
                results[job.index] = std::move(result);
                if (--pending == 0) {
                    finished.notify_one();
                }
            } catch (...) {
                lock.lock();
                fail();
            }
        }
    }

    // With the lock held. Wakes every thread: all of them stop.
    void fail()
    {
        failure = std::current_exception();
        work_ready.notify_all();
        finished.notify_all();
    }

    void help()
    {
        std::unique_lock lock(mutex);
        try {
            ChunkDeflater deflater(level);
            for (;;) {
                work_ready.wait(lock, [&] { return closing || failure || !queue.empty(); });
                if (closing || failure) {
                    return;
                }
                work_while(lock, deflater, [] { return true; });
            }
        } catch (...) {
            fail();
        }
    }

    ChunkDeflater& own_deflater()
    {
        if (!deflater) {
            deflater.emplace(level);
        }
        return *deflater;
    }

    void stop()
    {
        {
            const std::lock_guard lock(mutex);
            closing = true;
        }
        work_ready.notify_all();
        helpers.clear();
    }

    const int level;
    const std::size_t queue_limit;
    std::string current;  // the dictionary, then the chunk being filled
    std::size_t primed = 0;
    std::size_t submitted = 0;
    // The writing thread's own stream: it deflates while the queue is full.
    std::optional<ChunkDeflater> deflater;

    // Helpers wait for work alone, and the writer for the last chunk alone:
    // no thread wakes for what is not its business.
    std::mutex mutex;
    std::condition_variable work_ready;
    std::condition_variable finished;
    std::deque<Job> queue;
    std::deque<Result> results;
    std::size_t pending = 0;  // chunks queued or being deflated
    std::exception_ptr failure;
    bool closing = false;
    std::vector<std::jthread> helpers;
};

ChunkedDeflater::ChunkedDeflater(int level, unsigned threads)
    : state_(std::make_unique<State>(level, threads))
{
    state_->current.reserve(dictionary_size + chunk_size);
    for (unsigned h = 1; h < threads; ++h) {
        try {
            state_->helpers.emplace_back([state = state_.get()] { state->help(); });
        } catch (const std::system_error&) {
            // Fewer threads only take longer.
            break;
        }
    }
}

ChunkedDeflater::~ChunkedDeflater() { state_->stop(); }

void ChunkedDeflater::write(std::string_view piece)
{
    State& state = *state_;
    while (!piece.empty()) {
        // A full chunk goes once more follows it, since the last one is
        // ended differently.
        if (state.current.size() == state.primed + chunk_size) {
            submit(false);
        }
        const std::size_t room = state.primed + chunk_size - state.current.size();
        const std::size_t taken = std::min(room, piece.size());
        state.current.append(piece.substr(0, taken));
        piece.remove_prefix(taken);
    }
}

void ChunkedDeflater::submit(bool last)
{
    State& state = *state_;
    Job job{state.submitted++, std::move(state.current), state.primed, last};
    if (!last) {
        state.primed = std::min(dictionary_size, job.input.size());
        state.current.clear();
        state.current.reserve(dictionary_size + chunk_size);
        state.current.append(job.input, job.input.size() - state.primed, state.primed);
    }
    std::unique_lock lock(state.mutex);
    if (state.failure) {
        std::rethrow_exception(state.failure);
    }
    state.results.emplace_back();
    if (state.helpers.empty()) {
        lock.unlock();
        state.results[job.index] = state.own_deflater().deflate_chunk(job);
        return;
    }
    // Past the limit the writer deflates the oldest chunks itself, so that
    // what waits stays a few chunks a thread.
    state.work_while(lock, state.own_deflater(),
                     [&] { return state.queue.size() >= state.queue_limit; });
    if (state.failure) {
        std::rethrow_exception(state.failure);
    }
    state.queue.push_back(std::move(job));
    ++state.pending;
    state.work_ready.notify_one();
}

DeflatedStream ChunkedDeflater::finish()
{
    State& state = *state_;
    submit(true);
    {
        std::unique_lock lock(state.mutex);
        if (!state.helpers.empty()) {
            state.work_while(lock, state.own_deflater(), [] { return true; });
            state.finished.wait(lock, [&] { return state.failure || state.pending == 0; });
        }
    }
    state.stop();
    if (state.failure) {
        std::rethrow_exception(state.failure);
    }

    // The chunks stay apart: joining them would hold the stream twice.
    DeflatedStream stream;
    stream.pieces.reserve(state.results.size());
    for (std::size_t i = 0; i < state.results.size(); ++i) {
        Result& result = state.results[i];
        stream.pieces.push_back(std::move(result.bytes));
        stream.crc = i == 0 ? result.crc
                            : static_cast<std::uint32_t>(crc32_combine(
                                  stream.crc, result.crc, static_cast<z_off_t>(result.length)));
    }
    return stream;
}

DeflatedStream deflate_in_chunks(std::string_view content, int level, unsigned threads)
{
    ChunkedDeflater deflater(level, threads);
    deflater.write(content);
    return deflater.finish();
}

unsigned deflate_threads_available()
{
    const unsigned cores = platform::usable_cores();
    const unsigned busy = std::max(1u, claimed_cores.load());
    return busy >= cores ? 1 : cores - busy + 1;
}

DocumentCoreClaim::DocumentCoreClaim() { ++claimed_cores; }

DocumentCoreClaim::~DocumentCoreClaim() { --claimed_cores; }

}  // namespace vellumora::docx
