#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "docx/package/parallel_deflate.h"

#include <zip.h>

namespace vellumora::docx {

class XmlSink;

// A zip entry's content deflated ahead of time with libdeflate, which is
// about twice as fast as the zlib libzip would use; a large part is deflated
// in chunks on several threads instead, as it is written. libzip stores the
// deflated bytes as they are, taking the sizes and CRC-32 from here.
class DeflatedEntry {
public:
    // The content `write` hands to the sink it is given, deflated as it
    // comes: only the deflated bytes are ever whole in memory.
    explicit DeflatedEntry(const std::function<void(XmlSink&)>& write);
    explicit DeflatedEntry(std::string_view content);
    ~DeflatedEntry();
    DeflatedEntry(const DeflatedEntry&) = delete;
    DeflatedEntry& operator=(const DeflatedEntry&) = delete;

    // A source reading this entry; it must outlive the source.
    zip_source_t* source(zip_t* archive);

private:
    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command);

    DeflatedStream deflated_;
    std::uint64_t size_ = 0;
    // Where reading stands: a piece of the stream and an offset in it.
    std::size_t piece_ = 0;
    std::size_t offset_ = 0;
    zip_error_t error_;
};

// At most the memory an entry of about `size` bytes takes while it is
// written and deflated: a small one is gathered whole, a large one holds its
// deflated bytes, which deflate keeps within a few bytes a block of what
// they hold, and the chunks that wait for a thread.
std::uint64_t deflated_entry_memory_bound(std::uint64_t size);

}  // namespace vellumora::docx
