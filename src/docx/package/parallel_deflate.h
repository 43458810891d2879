#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumora::docx {

// A raw deflate stream and the CRC-32 of what it holds.
struct DeflatedStream {
    std::string bytes;
    std::uint32_t crc = 0;
};

// Parts at least this large are deflated on several threads when cores are
// idle; smaller ones take less time than starting the threads would save.
constexpr std::size_t parallel_deflate_threshold = 1024 * 1024;

// Deflates `content` with zlib at `level` in chunks of about 128 KB on up to
// `threads` threads (the calling one among them) into one stream. Each chunk
// is primed with the 32 KB before it and ends on a byte boundary, so the
// chunks join into a single stream any inflater reads.
// Throws vellumora::Error.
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
