// vellumora-chunked-deflate: deflates the largest XML part of a document with
// libdeflate at level 6 in one piece and with zlib at levels 1 to 9 in chunks
// on 1, 4 and 8 threads, and prints time and size against libdeflate, to
// choose how large parts are deflated.
#include "docx/package/package_reader.h"
#include "docx/package/parallel_deflate.h"

#include <libdeflate.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: vellumora-chunked-deflate DOCX\n", stderr);
        return 2;
    }
    std::string part;
    try {
        const auto package = vellumora::docx::PackageReader::open(argv[1]);
        for (std::size_t entry = 0; entry < package.entry_count(); ++entry) {
            // The test is on the ending of the name, so relationship parts, which end in ".rels",
            // are not considered.
            if (package.entry_name(entry).ends_with(".xml")) {
                std::string content = package.read(entry);
                // Only the largest part so far is kept, and of two equal ones the first. The rest
                // are dropped as soon as they have been measured.
                if (content.size() > part.size()) {
                    part = std::move(content);
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    std::printf("largest XML part: %.1f MB\n", part.size() / 1e6);

    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    // The bound is the worst case for this input, so the compressor cannot run out of room. The
    // compressor and the buffer are made before the clock starts.
    std::string out(libdeflate_deflate_compress_bound(compressor, part.size()), '\0');
    auto start = std::chrono::steady_clock::now();
    const double reference =
        static_cast<double>(libdeflate_deflate_compress(compressor, part.data(), part.size(),
                                                        out.data(), out.size()));
    const double reference_time = seconds_since(start);
    libdeflate_free_compressor(compressor);
    std::printf("libdeflate 6, 1 thread   %7.3f s  %10.0f bytes\n", reference_time, reference);

    for (int level = 1; level <= 9; ++level) {
        // The row with one thread shows what chunks and zlib cost by themselves; the rows with 4
        // and 8 then show what the threads gain at the same level.
        for (const unsigned threads : {1u, 4u, 8u}) {
            start = std::chrono::steady_clock::now();
            const auto stream = vellumora::docx::deflate_in_chunks(part, level, threads);
            const double time = seconds_since(start);
            // The size is given as a difference and the time as a ratio: 1,050,000 bytes against
            // 1,000,000 print as +5.00%, and 0.5 s against 1.0 s as 0.50x.
            std::printf("zlib %d, %u threads  %7.3f s  %10zu bytes  %+6.2f%%  %5.2fx time\n", level,
                        threads, time, stream.size(),
                        (static_cast<double>(stream.size()) / reference - 1) * 100,
                        time / reference_time);
        }
    }
    return 0;
}
