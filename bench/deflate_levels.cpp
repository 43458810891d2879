// vellumora-deflate-levels: deflates every XML part of the given documents
// with libdeflate at each level from 1 to 9 and prints the time and the size
// against level 6, to choose the level rewritten parts are written at.
#include "docx/package/package_reader.h"

#include <libdeflate.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: vellumora-deflate-levels DOCX...\n", stderr);
        return 2;
    }
    // The parts are inflated and kept in memory first, so that reading packages stays out of the
    // times and each level works on the same bytes.
    std::vector<std::string> parts;
    std::size_t total = 0;
    for (int i = 1; i < argc; ++i) {
        try {
            const auto package = vellumora::docx::PackageReader::open(argv[i]);
            for (std::size_t entry = 0; entry < package.entry_count(); ++entry) {
                const std::string name = package.entry_name(entry);
                if (name.ends_with(".xml")) {
                    parts.push_back(package.read(entry));
                    total += parts.back().size();
                }
            }
        } catch (const std::exception& error) {
            // A document that cannot be read is reported and the others go on; parts read from it
            // before the error stay in the list.
            std::fprintf(stderr, "%s: %s\n", argv[i], error.what());
        }
    }
    std::printf("%zu XML parts, %.1f MB\n", parts.size(), total / 1e6);
    double level6_size = 0;
    struct Row {
        double seconds;
        double size;
    };
    std::vector<Row> rows;
    for (int level = 1; level <= 9; ++level) {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
        // The buffer is shared by the parts of one level but made anew for the next, so each level
        // pays the same price for growing it inside the timed loop.
        std::string out;
        std::size_t size = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& part : parts) {
            // The size is set again for each part because the bound depends on the part's length.
            out.resize(libdeflate_deflate_compress_bound(compressor, part.size()));
            size += libdeflate_deflate_compress(compressor, part.data(), part.size(), out.data(),
                                                out.size());
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        libdeflate_free_compressor(compressor);
        rows.push_back({elapsed.count(), static_cast<double>(size)});
        if (level == 6) {
            level6_size = static_cast<double>(size);
        }
    }
    // Printing waits for a second loop because levels 1 to 5 are measured before the size they are
    // compared with, that of level 6, is known.
    for (int level = 1; level <= 9; ++level) {
        const Row& row = rows[static_cast<std::size_t>(level - 1)];
        // MB/s counts uncompressed input: 50 MB in 0.5 s is 100 MB/s. A part total of 95 bytes
        // against 100 at level 6 would print as -5.0%.
        std::printf("level %d  %8.3f s  %6.1f MB/s  %10.0f bytes  %+6.1f%% against level 6\n",
                    level, row.seconds, total / 1e6 / row.seconds, row.size,
                    (row.size / level6_size - 1) * 100);
    }
    return 0;
}
