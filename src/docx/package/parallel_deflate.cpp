#include "docx/package/parallel_deflate.h"

#include "platform/error.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vellumora::docx {
namespace {

constexpr std::size_t chunk_size = 128 * 1024;
// Deflate's window: what a chunk may refer back to.
constexpr std::size_t dictionary_size = 32 * 1024;

std::atomic<unsigned> claimed_cores{0};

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

    // Chunk `index` of `content`; all but the last end with an empty stored
    // block, which leaves the stream open and on a byte boundary.
    std::string deflate_chunk(std::string_view content, std::size_t index)
    {
        const std::size_t start = index * chunk_size;
        const std::size_t length = std::min(chunk_size, content.size() - start);
        const bool last = start + length == content.size();
        auto* input = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        deflateReset(&stream_);
        if (start > 0) {
            const std::size_t primed = std::min(dictionary_size, start);
            deflateSetDictionary(&stream_, input + start - primed, static_cast<uInt>(primed));
        }
        // The bound covers the worst case; the flush marker adds five bytes.
        // The room is reused for every chunk, and each result is copied out
        // at its own size, which is what the whole part then holds.
        room_.resize(deflateBound(&stream_, static_cast<uLong>(length)) + 16);
        stream_.next_in = input + start;
        stream_.avail_in = static_cast<uInt>(length);
        stream_.next_out = reinterpret_cast<Bytef*>(room_.data());
        stream_.avail_out = static_cast<uInt>(room_.size());
        const int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool complete = last ? result == Z_STREAM_END
                                   : result == Z_OK && stream_.avail_in == 0 && stream_.avail_out > 0;
        if (!complete) {
            throw Error("保存文档失败: 压缩失败");
        }
        return std::string(room_.data(), room_.size() - stream_.avail_out);
    }

private:
    z_stream stream_{};
    std::string room_;
};

}  // namespace

DeflatedStream deflate_in_chunks(std::string_view content, int level, unsigned threads)
{
    const std::size_t chunk_count = std::max<std::size_t>(1, (content.size() + chunk_size - 1) / chunk_size);
    std::vector<std::string> chunks(chunk_count);
    std::vector<std::uint32_t> crcs(chunk_count);
    std::atomic<std::size_t> next{0};
    std::mutex failure_mutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            ChunkDeflater deflater(level);
            for (std::size_t i = next++; i < chunk_count; i = next++) {
                chunks[i] = deflater.deflate_chunk(content, i);
                const std::size_t start = i * chunk_size;
                const std::size_t length = std::min(chunk_size, content.size() - start);
                crcs[i] = libdeflate_crc32(0, content.data() + start, length);
            }
        } catch (...) {
            next = chunk_count;
            const std::lock_guard lock(failure_mutex);
            failure = std::current_exception();
        }
    };
    std::vector<std::jthread> helpers;
    const std::size_t helper_count = std::min<std::size_t>(std::max(threads, 1u), chunk_count) - 1;
    for (std::size_t h = 0; h < helper_count; ++h) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads only take longer.
            break;
        }
    }
    work();
    helpers.clear();
    if (failure) {
        std::rethrow_exception(failure);
    }

    DeflatedStream stream;
    std::size_t total = 0;
    for (const std::string& chunk : chunks) {
        total += chunk.size();
    }
    stream.bytes.reserve(total);
    for (std::size_t i = 0; i < chunk_count; ++i) {
        stream.bytes += chunks[i];
        std::string().swap(chunks[i]);
        const std::size_t length = std::min(chunk_size, content.size() - i * chunk_size);
        stream.crc = i == 0 ? crcs[0]
                            : static_cast<std::uint32_t>(crc32_combine(
                                  stream.crc, crcs[i], static_cast<z_off_t>(length)));
    }
    return stream;
}

unsigned deflate_threads_available()
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned busy = std::max(1u, claimed_cores.load());
    return busy >= cores ? 1 : cores - busy + 1;
}

DocumentCoreClaim::DocumentCoreClaim() { ++claimed_cores; }

DocumentCoreClaim::~DocumentCoreClaim() { --claimed_cores; }

}  // namespace vellumora::docx
