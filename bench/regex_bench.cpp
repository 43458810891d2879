// Throughput of the rule dialect on paragraph text as documents hold it:
// Chinese with Latin words, numbers, dates and punctuation. Each rule is
// compiled once, as a step run does.
#include "regex/regex.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using vellumora::regex::Regex;
using vellumora::regex::Template;

const std::string& sample_text()
{
    // The text is built on the first call and then shared by the benchmarks. They fetch it before
    // their timed loops, so building it is never measured.
    static const std::string text = [] {
        const char* pieces[] = {"第三章 总则",
                                "根据《合同法》第十二条的规定，",
                                "甲方应于2024年3月15日前",
                                "向乙方支付人民币12,500.00元。",
                                "Party A shall deliver the Goods ",
                                "(see Appendix B) ",
                                "如有争议，双方协商解决；",
                                "联系人：张伟 Zhang Wei，",
                                "电话 010-6543 2100。",
                                "\t",
                                "Section 4.2 applies mutatis mutandis. "};
        // The seed is fixed and the sequence of mt19937 is set by the C++ standard, so runs on
        // different machines search the same text.
        std::mt19937 random(42);
        std::string out;
        // Whole pieces are added until the text reaches 1,048,576 bytes, so it may end slightly
        // above that, and no UTF-8 character is cut in two.
        while (out.size() < (1u << 20)) {
            out += pieces[random() % std::size(pieces)];
        }
        return out;
    }();
    return text;
}

void find_all(benchmark::State& state, const char* pattern)
{
    const Regex regex = Regex::compile(pattern);
    const std::string& text = sample_text();
    for (auto _ : state) {
        // The result is handed to DoNotOptimize so that the compiler cannot drop a search whose
        // matches nobody uses.
        benchmark::DoNotOptimize(regex.find_all(text));
    }
    // The rate counts bytes of UTF-8, in which a Chinese character of this text takes three, so it
    // is not a rate of characters.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void substitute(benchmark::State& state, const char* pattern, const char* replacement)
{
    const Regex regex = Regex::compile(pattern);
    // The replacement is parsed against the compiled rule, so the rule has to come first; neither
    // is part of the timed loop.
    const Template parsed = Template::parse(replacement, regex);
    const std::string& text = sample_text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(regex.substitute(text, parsed));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK_CAPTURE(find_all, literal_word, "合同");
BENCHMARK_CAPTURE(find_all, date, R"(\d{4}年\d{1,2}月\d{1,2}日)");
BENCHMARK_CAPTURE(find_all, latin_words, R"(\b[A-Z][a-z]+\b)");
// This pattern can match nothing at all, so it also succeeds between letters and measures the cost
// of very many empty matches.
BENCHMARK_CAPTURE(find_all, empty_matches_allowed, R"(\s*)");
// Turns 2024年3月15日 from the sample into 2024-3-15; three groups are captured and put back for each
// match.
BENCHMARK_CAPTURE(substitute, date_to_iso, R"((\d{4})年(\d{1,2})月(\d{1,2})日)", R"(\1-\2-\3)");
BENCHMARK_CAPTURE(substitute, collapse_blanks, R"(\s+)", " ");
BENCHMARK_CAPTURE(substitute, full_width_punctuation, "[，；]", ", ");

BENCHMARK_MAIN();
