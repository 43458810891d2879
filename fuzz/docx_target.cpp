// A .docx package from bytes: open, every step type, save.
#include "docx/document.h"
#include "docx/package/memory_budget.h"
#include "fuzz_target.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "processing/batch.h"
#include "processing/output_guard.h"
#include "processing/prepared_steps.h"
#include "scratch_dir.h"
#include "well_formed.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace vellumora::fuzz {
namespace {

class SilentObserver : public processing::RunObserver {
public:
    void log(const std::string&) override {}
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

}  // namespace

PackageOutcome run_package(const std::uint8_t* data, std::size_t size)
{
    static ScratchDir scratch("docx");
    const std::filesystem::path& dir = scratch.fresh();
    const std::filesystem::path input = dir / "in.docx";
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Small enough that a bomb is refused quickly, large enough for the seeds.
    docx::MemoryBudget memory(256ull * 1024 * 1024);
    SilentObserver observer;
    const std::string path = platform::path_to_utf8(input);
    processing::DocumentResult result;
    try {
        processing::process_single_file(path, every_step_type(), platform::path_to_utf8(dir),
                                        processing::OutputGuard({path}), memory, observer,
                                        processing::RunMode::write, result);
    } catch (const Error& error) {
        return {error.what(), {}};
    }
    return {std::nullopt, dir / "in_out.docx"};
}

void docx_package(const std::uint8_t* data, std::size_t size)
{
    const PackageOutcome outcome = run_package(data, size);
    // A refused document is a correct outcome; anything else escapes.
    if (outcome.refusal) {
        return;
    }
    // Every part we wrote is well-formed to a conforming parser, and what
    // was saved opens again.
    const std::filesystem::path input = outcome.output.parent_path() / "in.docx";
    if (const auto fault = rewritten_part_fault(input, outcome.output)) {
        std::fprintf(stderr, "malformed output: %s\n", fault->c_str());
        std::abort();
    }
    docx::MemoryBudget memory(256ull * 1024 * 1024);
    (void)docx::Document::open(outcome.output, memory);
}

}  // namespace vellumora::fuzz
