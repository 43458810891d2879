// A .docx package from bytes: open, every step type, save.
#include "docx/document.h"
#include "docx/package/memory_budget.h"
#include "fuzz_target.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/utf8.h"
#include "processing/batch.h"
#include "processing/output_guard.h"
#include "processing/prepared_steps.h"
#include "scratch_dir.h"
#include "deflated_entries.h"
#include "well_formed.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace vellumora::fuzz {
namespace {

// Text from the input reaches log lines, and through them the report, as
// UTF-8 only: a line that is not would lose the whole run's report.
class Utf8Observer : public processing::RunObserver {
public:
    void log(const std::string& line) override
    {
        if (platform::find_invalid_utf8(line)) {
            std::fprintf(stderr, "log line not UTF-8: %s\n", line.c_str());
            std::abort();
        }
    }
    void redraw() override {}
};

const processing::PreparedSteps& every_step_type()
{
    static const processing::PreparedSteps steps = [] {
        std::vector<model::Step> list;
        for (
            const char* json : {
                R"({"type": "regex_heading", "rules": [["^第.章", 1, ""], ["^\\d+\\.\\d+", 2, ""]]})",
                R"({"type": "regex_replace", "rules": [["(\\w)\\s+", "\\1_", ""], ["", "|", ""]]})",
                R"({"type": "regex_string_style", "rules": [["[A-Z]+", "黑体", "14", "红色", true, true, true, "黄色", ""]]})",
                R"({"type": "heading_to_text"})",
                R"({"type": "remove_automatic_numbering"})",
                R"({"type": "set_font", "font": "宋体"})",
                R"({"type": "regex_filename", "rules": [["^(.*)$", "\\1_out", ""]]})",
            }) {
            list.emplace_back(model::Json::parse(json));
        }
        return processing::PreparedSteps(list);
    }();
    return steps;
}

bool same_steps(const std::vector<processing::StepResult>& a,
                const std::vector<processing::StepResult>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.type == y.type && x.label == y.label &&
               x.counts.has_value() == y.counts.has_value() &&
               (!x.counts ||
                (x.counts->total == y.counts->total && x.counts->per_rule == y.counts->per_rule));
    });
}

// A preview and a dry run promise what the run then does: the same refusal,
// or the same counts.
void require_same_outcome(const char* mode, const PackageOutcome& promised,
                          const PackageOutcome& run)
{
    if (promised.refusal != run.refusal || !same_steps(promised.steps, run.steps)) {
        std::fprintf(stderr, "%s differs from the run: %s against %s\n", mode,
                     promised.refusal.value_or("(processed)").c_str(),
                     run.refusal.value_or("(processed)").c_str());
        std::abort();
    }
}

}  // namespace

PackageOutcome run_package(const std::uint8_t* data, std::size_t size, processing::RunMode mode)
{
    static ScratchDir scratch("docx");
    const std::filesystem::path& dir = scratch.fresh();
    const std::filesystem::path input = dir / "in.docx";
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Small enough that a bomb is refused quickly, large enough for the seeds.
    docx::MemoryBudget memory(256ull * 1024 * 1024);
    Utf8Observer observer;
    const std::string path = platform::path_to_utf8(input);
    processing::DocumentResult result;
    try {
        processing::process_single_file(path, every_step_type(), platform::path_to_utf8(dir),
                                        processing::OutputGuard({path}), memory, observer, mode,
                                        result);
    } catch (const Error& error) {
        return {error.what(), {}, std::move(result.steps)};
    }
    return {std::nullopt, dir / "in_out.docx", std::move(result.steps)};
}

void docx_package(const std::uint8_t* data, std::size_t size)
{
    // The run that writes goes last: each call empties the scratch folder.
    const PackageOutcome preview = run_package(data, size, processing::RunMode::preview);
    const PackageOutcome dry_run = run_package(data, size, processing::RunMode::dry_run);
    const PackageOutcome outcome = run_package(data, size);
    require_same_outcome("preview", preview, outcome);
    require_same_outcome("dry run", dry_run, outcome);
    // A refused document is a correct outcome; anything else escapes.
    if (outcome.refusal) {
        return;
    }
    // Every part we wrote is well-formed to a conforming parser, every name
    // unpacks, every entry we deflated inflates alike with zlib and
    // libdeflate, and what was saved opens again.
    const std::filesystem::path input = outcome.output.parent_path() / "in.docx";
    if (const auto fault = rewritten_part_fault(input, outcome.output)) {
        std::fprintf(stderr, "malformed output: %s\n", fault->c_str());
        std::abort();
    }
    if (const auto fault = entry_name_fault(outcome.output)) {
        std::fprintf(stderr, "output does not unpack: %s\n", fault->c_str());
        std::abort();
    }
    if (const auto fault = deflated_entry_fault(input, outcome.output)) {
        std::fprintf(stderr, "output does not inflate: %s\n", fault->c_str());
        std::abort();
    }
    docx::MemoryBudget memory(256ull * 1024 * 1024);
    (void)docx::Document::open(outcome.output, memory);
}

}  // namespace vellumora::fuzz
