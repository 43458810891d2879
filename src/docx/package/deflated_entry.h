#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <zip.h>

namespace vellumora::docx {

// A zip entry's content deflated ahead of time with libdeflate, which is
// about twice as fast as the zlib libzip would use; a large part is deflated
// in chunks on several threads instead. libzip stores the
// deflated bytes as they are, taking the sizes and CRC-32 from here.
class DeflatedEntry {
public:
    explicit DeflatedEntry(std::string_view content);
    ~DeflatedEntry();
    DeflatedEntry(const DeflatedEntry&) = delete;
    DeflatedEntry& operator=(const DeflatedEntry&) = delete;

    // A source reading this entry; it must outlive the source.
    zip_source_t* source(zip_t* archive);

private:
    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command);

    std::string deflated_;
    std::uint64_t size_;
    std::uint32_t crc_ = 0;
    std::size_t offset_ = 0;
    zip_error_t error_;
};

}  // namespace vellumora::docx
