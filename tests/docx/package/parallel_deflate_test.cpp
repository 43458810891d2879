/*
 * Checks that deflating in chunks, possibly on several threads, gives one valid raw deflate stream
 * with the right CRC. The output is inflated with zlib itself and compared between thread counts
 * and between ways of cutting up the input. Further tests bound the loss in size against a single
 * zlib stream and send large entries through the package writer and reader. Inputs are generated
 * without randomness, so a failure can be repeated.
 */
#include "docx/package/package_reader.h"
#include "docx/package/package_writer.h"
#include "docx/package/parallel_deflate.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <string>

namespace vellumora::docx {
namespace {

// 131,072 bytes. The input sizes below are set around multiples of this, where an error at a chunk
// end would show.
constexpr std::size_t chunk = 128 * 1024;

// Markup-like text that deflates well and refers back across chunks.
std::string markup(std::size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += "<w:p><w:r><w:t>段落 " + std::to_string(i % 977) + "</w:t></w:r></w:p>";
    }
    // The loop stops at or past the size, and this cuts the excess. The cut may fall inside a tag
    // or a multi-byte character, which does no harm since the text is only handled as bytes.
    text.resize(size);
    return text;
}

// Bytes that do not compress: stored blocks, larger than the input.
std::string noise(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 7;
    for (char& byte : bytes) {
        state = state * 1'103'515'245u + 12'345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The pieces form a single stream only when put together in order; the tests compare this joined
// form, so how the output is divided into pieces does not matter to them.
std::string joined(const DeflatedStream& stream)
{
    std::string bytes;
    for (const std::string& piece : stream.pieces) {
        bytes += piece;
    }
    return bytes;
}

std::string inflate_raw(const DeflatedStream& chunks, std::size_t expected_size)
{
    const std::string deflated = joined(chunks);
    z_stream stream{};
    // Negative window bits select raw deflate, without zlib header or checksum, which is the form
    // a zip entry holds.
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    // One byte more than expected, so that a stream that inflates to too much shows up as a wrong
    // length instead of being stopped at the right one.
    std::string out(expected_size + 1, '\0');
    // The cast is needed because zlib declares next_in without const by default; inflate only
    // reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // All input and enough output space are given at once, so a single call with Z_FINISH must
    // reach the end of the stream.
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    // The stream ends exactly where its bytes end.
    EXPECT_EQ(stream.avail_in, 0u);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(DeflateInChunks, InflatesToTheInputWithItsCrcOnAnyThreadCount)
{
    struct Case {
        const char* name;
        std::string content;
    };
    // The sizes lie at 131,071, 131,072 and 131,073 bytes around one chunk, and at 4,849,669 for
    // 37 chunks and 5 bytes. The empty input must still give a complete stream that inflates to
    // nothing.
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"chunk less one", markup(chunk - 1)},
        {"one chunk", markup(chunk)},
        {"chunk and one", markup(chunk + 1)},
        {"many chunks", markup(37 * chunk + 5)},
        {"noise", noise(5 * chunk + 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeflatedStream one = deflate_in_chunks(c.content, 6, 1);
        EXPECT_EQ(inflate_raw(one, c.content.size()), c.content);
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(c.content.data()),
                               static_cast<uInt>(c.content.size()));
        EXPECT_EQ(one.crc, crc);
        // The chunks do not depend on the threads: same bytes every run.
        const DeflatedStream many = deflate_in_chunks(c.content, 6, 8);
        EXPECT_EQ(joined(many), joined(one));
        EXPECT_EQ(many.crc, one.crc);
    }
}

TEST(DeflateInChunks, PiecesOfAnySizeGiveTheSameStream)
{
    const std::string content = markup(9 * chunk + 77);
    const DeflatedStream whole = deflate_in_chunks(content, 6, 1);
    // Pieces that cross chunk ends, fall on them, and one larger than a chunk.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{4093}, chunk, 3 * chunk + 1}) {
        for (const unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(piece) + " bytes a piece on " + std::to_string(threads));
            ChunkedDeflater deflater(6, threads);
            // The content is 1,179,725 bytes. With pieces of 393,217 that makes three full writes
            // and one of 74, since substr shortens the last piece to what is left. finish comes
            // after the last write and yields the stream.
            for (std::size_t at = 0; at < content.size(); at += piece) {
                deflater.write(std::string_view(content).substr(at, piece));
            }
            const DeflatedStream stream = deflater.finish();
            EXPECT_EQ(joined(stream), joined(whole));
            EXPECT_EQ(stream.crc, whole.crc);
        }
    }
}

TEST(DeflateInChunks, DictionaryKeepsChunksAsSmallAsOneStream)
{
    // A 20 KB pattern over and over: a chunk that starts cold spells the
    // pattern out again, one primed with the tail before it does not.
    const std::string pattern = noise(20'000);
    std::string content;
    while (content.size() < 40 * chunk) {
        content += pattern;
    }
    const DeflatedStream chunked = deflate_in_chunks(content, 6, 4);
    // Goes into compress2 as the capacity of the buffer and comes out as the compressed size,
    // which the last line compares with.
    uLongf whole = compressBound(static_cast<uLong>(content.size()));
    std::string out(whole, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &whole,
                        reinterpret_cast<const Bytef*>(content.data()),
                        static_cast<uLong>(content.size()), 6),
              Z_OK);
    EXPECT_LT(static_cast<double>(chunked.size()), whole * 1.05);
}

TEST(DeflateInChunks, LargePartsInAPackageReadBackAndTestClean)
{
    testing::TempDir dir;
    const auto target = dir / "large.zip";
    // Both large entries are over the threshold, the noise by a single byte. The tiny entry
    // between them also has to be found, which fails if the sizes or offsets recorded after a
    // large entry are wrong.
    const std::string text = markup(parallel_deflate_threshold + 3 * chunk + 11);
    const std::string bytes = noise(parallel_deflate_threshold + 1);
    write_package(target, {{"word/document.xml", text}, {"small.xml", "<a/>"}, {"noise.bin", bytes}});

    const auto package = PackageReader::open(target);
    EXPECT_EQ(package.read(*package.find("word/document.xml")), text);
    EXPECT_EQ(package.read(*package.find("small.xml")), "<a/>");
    EXPECT_EQ(package.read(*package.find("noise.bin")), bytes);
#ifndef _WIN32
    // Info-ZIP checks every entry's CRC and sizes against the stream.
    const std::string command = "unzip -tqq '" + platform::path_to_utf8(target) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
#endif
}

}  // namespace
}  // namespace vellumora::docx
