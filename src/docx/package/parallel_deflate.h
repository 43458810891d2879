#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::docx {

// A raw deflate stream, in the pieces it was made in, and the CRC-32 of what
// it holds.
struct DeflatedStream {
    std::vector<std::string> pieces;
    std::uint32_t crc = 0;

    std::size_t size() const;
};

// Parts at least this large are deflated on several threads when cores are
// idle; smaller ones take less time than starting the threads would save.
constexpr std::size_t parallel_deflate_threshold = 1024 * 1024;

// Deflates content handed to it piece by piece with zlib at `level`, in
// chunks of 128 KB on up to `threads` threads (the writing one among them),
// into one stream. Each chunk is primed with the 32 KB before it and ends on
// a byte boundary, so the chunks join into a single stream any inflater
// reads. Chunks start at fixed offsets, so the bytes depend neither on the
// pieces nor on the threads. At most a few chunks per thread wait at once:
// the content is never whole in memory. Throws vellumora::Error.
class ChunkedDeflater {
public:
    ChunkedDeflater(int level, unsigned threads);
    ~ChunkedDeflater();
    ChunkedDeflater(const ChunkedDeflater&) = delete;
    ChunkedDeflater& operator=(const ChunkedDeflater&) = delete;

    void write(std::string_view piece);
    // The stream of everything written; the deflater cannot be used afterwards.
    DeflatedStream finish();

private:
    struct State;
    void submit(bool last);
    std::unique_ptr<State> state_;
};

// `content` deflated in one go, as a ChunkedDeflater does it.
DeflatedStream deflate_in_chunks(std::string_view content, int level, unsigned threads);

// How many threads a part may be deflated on now: the calling one plus the
// cores no document of any run is working on.
unsigned deflate_threads_available();

// Held by a thread for as long as it works on a document, so that parts
// deflated meanwhile leave its core to it.
class DocumentCoreClaim {
public:
    DocumentCoreClaim();
    ~DocumentCoreClaim();
    DocumentCoreClaim(const DocumentCoreClaim&) = delete;
    DocumentCoreClaim& operator=(const DocumentCoreClaim&) = delete;
};

}  // namespace vellumora::docx
