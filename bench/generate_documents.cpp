// vellumora-gen-docs: writes a set of synthetic documents for benchmarks and
// interoperability checks.
#include "synthetic_document.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: vellumora-gen-docs --output DIR [--count N] [--paragraphs N] [--seed N]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path output;
    int count = 1;
    int paragraphs = 100;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--output") {
            output = value;
        } else if (option == "--count") {
            count = std::atoi(value);
        } else if (option == "--paragraphs") {
            paragraphs = std::atoi(value);
        } else if (option == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else {
            return usage();
        }
    }
    // The loop above takes arguments in pairs and stops before a lone last one. An even argc
    // reveals it: "--output d --count" makes argc 4 and ends in the usage message. Text that is no
    // number becomes 0 in atoi and is refused here as well.
    if (argc % 2 == 0 || output.empty() || count < 1 || paragraphs < 1) {
        return usage();
    }
    try {
        std::filesystem::create_directories(output);
        for (int n = 0; n < count; ++n) {
            char name[32];
            // Padding to four digits keeps the names in numerical order when sorted, up to 9999
            // documents.
            std::snprintf(name, sizeof name, "doc_%04d.docx", n + 1);
            // Seeds run on from the given one, so the third document of --seed 1 has the same
            // content as the first of --seed 3.
            vellumora::bench::write_synthetic_document(output / name, paragraphs, seed + n);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
