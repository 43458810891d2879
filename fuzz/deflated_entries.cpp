/*
 * Checks the deflated entries of a written zip package by inflating each with two independent
 * libraries. The walk goes over the output archive: an entry's compressed bytes are read raw,
 * entries whose bytes match the input's entry of the same name are skipped, and the rest go
 * through zlib and libdeflate. Both results must agree with each other and with the size and
 * CRC-32 that the archive records. The first mismatch ends the walk and returns a message that
 * names the entry.
 */
#include "deflated_entries.h"

#include "platform/paths.h"

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <memory>
#include <vector>

namespace vellumora::fuzz {
namespace {

// Closes with zip_discard, which drops the handle without writing anything back, so neither
// package can be changed by the check.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

Archive open_archive(const std::filesystem::path& path)
{
    return Archive(zip_open(platform::path_to_utf8(path).c_str(), ZIP_RDONLY, nullptr));
}

// An entry's bytes as stored; nothing when they cannot be read.
std::optional<std::string> stored_bytes(zip_t* archive, zip_uint64_t index, zip_uint64_t size)
{
    // ZIP_FL_COMPRESSED hands out the bytes without inflating them, so size must be the entry's
    // compressed size; a shorter read counts as a failure.
    zip_file_t* file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), size);
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != size) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> zlib_inflate(const std::string& stream, std::size_t size)
{
    z_stream z{};
    // Negative window bits select raw deflate, since zip entries carry no zlib header or trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    // One byte more than the header gives shows a stream that runs longer.
    std::string out(size + 1, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    // Leftover input after the end marker is a fault too, so the stream must fill its entry
    // exactly.
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    // With a size of 10 the buffer holds 11: a stream of 11 bytes ends and returns 11, which the
    // caller rejects by size, while one of 12 never reaches its end and gives nothing.
    out.resize(z.total_out);
    inflateEnd(&z);
    return whole ? std::optional(out) : std::nullopt;
}

std::optional<std::string> libdeflate_inflate(const std::string& stream, std::size_t size)
{
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    std::string out(size, '\0');
    std::size_t in_size = 0;
    std::size_t out_size = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        decompressor, stream.data(), stream.size(), out.data(), out.size(), &in_size, &out_size);
    libdeflate_free_decompressor(decompressor);
    // Because out_size is requested, libdeflate reports success for short output as well, so the
    // size is compared here.
    if (result != LIBDEFLATE_SUCCESS || in_size != stream.size() || out_size != size) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<std::string> deflated_entry_fault(const std::filesystem::path& input,
                                                const std::filesystem::path& output)
{
    const Archive before = open_archive(input);
    const Archive after = open_archive(output);
    if (!after) {
        return "the package does not open";
    }
    const zip_int64_t count = zip_get_num_entries(after.get(), 0);
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(after.get(), index, 0, &stat) != 0 || stat.comp_method != ZIP_CM_DEFLATE) {
            continue;
        }
        const std::string name = stat.name;
        const auto stream = stored_bytes(after.get(), index, stat.comp_size);
        if (!stream) {
            return name + ": its bytes do not read";
        }
        if (before) {
            zip_stat_t original;
            // A failed read of the input's entry gives an empty optional, which never equals the
            // stream, so the entry is then checked in full.
            if (zip_stat(before.get(), stat.name, 0, &original) == 0 &&
                original.comp_size == stat.comp_size &&
                stored_bytes(before.get(), original.index, original.comp_size) == stream) {
                continue;
            }
        }
        const auto by_zlib = zlib_inflate(*stream, stat.size);
        const auto by_libdeflate = libdeflate_inflate(*stream, stat.size);
        if (!by_zlib || by_zlib->size() != stat.size) {
            return name + ": zlib does not inflate it to its size";
        }
        if (!by_libdeflate || *by_libdeflate != *by_zlib) {
            return name + ": libdeflate inflates it otherwise than zlib";
        }
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(by_zlib->data()),
                               static_cast<uInt>(by_zlib->size()));
        if (crc != stat.crc) {
            return name + ": its CRC-32 is not that of its content";
        }
    }
    return std::nullopt;
}

}  // namespace vellumora::fuzz
