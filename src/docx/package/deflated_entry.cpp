#include "docx/package/deflated_entry.h"

#include "docx/package/parallel_deflate.h"
#include "docx/xml/xml_writer.h"

#include "platform/error.h"
#include "platform/phase_times.h"
#include "platform/thread_cache.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace vellumora::docx {
namespace {

// At level 6 libdeflate deflates real documents' parts in half the time zlib
// takes at the same level, for about 3% more bytes.
constexpr int compression_level = 6;
// Large parts go through zlib in chunks, on the cores no document is using;
// this level keeps them within a percent of libdeflate's size.
constexpr int chunked_compression_level = 6;
// The writer makes text about twice as fast as one zlib stream deflates it
// at that level, so it and two helpers keep pace. More threads only wait,
// and on a loaded machine their wake-ups slowed the whole run: ten documents
// of 10,000 paragraphs took 1.5 times as long on fifteen of them.
constexpr unsigned chunked_deflate_threads = 3;

// A compressor holds about a megabyte of tables; each thread keeps one.
libdeflate_compressor& thread_compressor()
{
    thread_local platform::ThreadCacheSlot slot([](void* compressor) {
        libdeflate_free_compressor(static_cast<libdeflate_compressor*>(compressor));
    });
    if (slot.get() == nullptr) {
        slot.set(libdeflate_alloc_compressor(compression_level));
        if (slot.get() == nullptr) {
            throw Error("保存文档失败: 内存不足");
        }
    }
    return *static_cast<libdeflate_compressor*>(slot.get());
}

// Gathers an entry until it is known to be large, then deflates it in
// chunks as it comes; one that stays small is deflated in one piece. Which
// way depends on the size alone, so the bytes are the same on every run.
class EntryDeflater final : public XmlSink {
public:
    void write(std::string_view piece) override
    {
        size_ += piece.size();
        if (chunked_) {
            chunked_->write(piece);
            return;
        }
        small_ += piece;
        if (small_.size() >= parallel_deflate_threshold) {
            chunked_.emplace(chunked_compression_level,
                             std::min(deflate_threads_available(), chunked_deflate_threads));
            chunked_->write(small_);
            std::string().swap(small_);
        }
    }

    std::uint64_t size() const { return size_; }

    DeflatedStream finish()
    {
        if (chunked_) {
            return chunked_->finish();
        }
        const platform::PhaseTimer timer(platform::Phase::deflate);
        DeflatedStream stream;
        stream.crc = libdeflate_crc32(0, small_.data(), small_.size());
        libdeflate_compressor& compressor = thread_compressor();
        // Room for the worst case, left uninitialised: the pages deflate does
        // not reach are never touched, and the result moves to a buffer of
        // its size.
        const std::size_t bound = libdeflate_deflate_compress_bound(&compressor, small_.size());
        const std::unique_ptr<char[]> room(new char[bound]);
        const std::size_t written = libdeflate_deflate_compress(&compressor, small_.data(),
                                                                small_.size(), room.get(), bound);
        if (written == 0) {
            throw Error("保存文档失败: 压缩失败");
        }
        stream.pieces.emplace_back(room.get(), written);
        return stream;
    }

private:
    std::uint64_t size_ = 0;
    std::string small_;
    std::optional<ChunkedDeflater> chunked_;
};

}  // namespace

DeflatedEntry::DeflatedEntry(const std::function<void(XmlSink&)>& write)
{
    zip_error_init(&error_);
    EntryDeflater deflater;
    write(deflater);
    deflated_ = deflater.finish();
    size_ = deflater.size();
}

DeflatedEntry::DeflatedEntry(std::string_view content)
    : DeflatedEntry([content](XmlSink& out) { out.write(content); })
{
}

DeflatedEntry::~DeflatedEntry() { zip_error_fini(&error_); }

std::uint64_t deflated_entry_memory_bound(std::uint64_t size)
{
    if (size < parallel_deflate_threshold) {
        // The gathered text, with what its growth leaves spare, room for the
        // worst case of the one-shot deflater, and the writer's 80 KB of
        // pieces not yet handed on.
        return 3 * size + 128 * 1024;
    }
    // What was gathered before the size was known, and for each thread its
    // zlib stream, its room and the chunks it has waiting, under a megabyte.
    return size + size / 256 + 2 * parallel_deflate_threshold + chunked_deflate_threads * (1 << 20);
}

zip_source_t* DeflatedEntry::source(zip_t* archive)
{
    return zip_source_function(archive, &DeflatedEntry::callback, this);
}

zip_int64_t DeflatedEntry::callback(void* self, void* data, zip_uint64_t length,
                                    zip_source_cmd_t command)
{
    auto& entry = *static_cast<DeflatedEntry*>(self);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            entry.piece_ = 0;
            entry.offset_ = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            auto* out = static_cast<char*>(data);
            std::size_t count = 0;
            const std::vector<std::string>& pieces = entry.deflated_.pieces;
            while (count < length && entry.piece_ < pieces.size()) {
                const std::string& piece = pieces[entry.piece_];
                const std::size_t taken = static_cast<std::size_t>(
                    std::min<zip_uint64_t>(length - count, piece.size() - entry.offset_));
                std::memcpy(out + count, piece.data() + entry.offset_, taken);
                count += taken;
                entry.offset_ += taken;
                if (entry.offset_ == piece.size()) {
                    ++entry.piece_;
                    entry.offset_ = 0;
                }
            }
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &entry.error_);
            if (stat == nullptr) {
                return -1;
            }
            zip_stat_init(stat);
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                          ZIP_STAT_ENCRYPTION_METHOD;
            stat->size = entry.size_;
            stat->comp_size = entry.deflated_.size();
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->crc = entry.deflated_.crc;
            stat->encryption_method = ZIP_EM_NONE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&entry.error_, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE;
        default:
            zip_error_set(&entry.error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace vellumora::docx
