// A JSON file from bytes, through the plain reader and every reader built on
// it: the four rule libraries, the history file and a step list.
#include "fuzz_target.h"
#include "history/history_entry.h"
#include "history/history_store.h"
#include "json/json_io.h"
#include "model/rule_library.h"
#include "platform/error.h"
#include "processing/prepared_steps.h"
#include "scratch_dir.h"

#include <fstream>

namespace vellumora::fuzz {

void json_readers(const std::uint8_t* data, std::size_t size)
{
    static ScratchDir scratch("json");
    const std::filesystem::path& dir = scratch.fresh();
    const std::filesystem::path file = dir / "history_steps.json";
    const auto write = [&] {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    };
    write();

    json::Json value;
    try {
        value = json::read_file(file);
        (void)json::dump(value, 4);
    } catch (const Error&) {
    }
    for (const auto kind : {model::RuleKind::heading, model::RuleKind::replace,
                            model::RuleKind::filename, model::RuleKind::string_style}) {
        for (const bool convert_levels : {false, true}) {
            (void)model::read_rule_library(model::rule_kind_info(kind), file, convert_levels);
        }
    }
    // Reading history may set an unreadable file aside.
    write();
    for (const history::HistoryEntry& entry : history::load_history_steps(file).entries) {
        try {
            (void)history::summarize_entry(entry, 0);
            const std::vector<model::Step> steps = history::entry_steps(entry);
            const processing::PreparedSteps prepared(steps);
        } catch (const Error&) {
        }
    }
    // A step list as the command line reads one.
    if (value.is_array()) {
        std::vector<model::Step> steps;
        for (const json::Json& member : value) {
            if (member.is_object()) {
                steps.emplace_back(member);
            }
        }
        const processing::PreparedSteps prepared(steps);
    }
}

}  // namespace vellumora::fuzz
