/*
 * Loads and saves the history list as JSON and builds new entries stamped with local time.
 * load_history_steps() goes by the shape of the file: a current list is taken as it is, a plain
 * step list is wrapped into one entry, and a file that cannot be read is moved aside with the
 * error returned in the result. Loading does not write a wrapped list back; that takes a later
 * save_history_steps().
 */
#include "history/history_store.h"

#include "platform/error.h"
#include "platform/local_time.h"
#include "platform/paths.h"

#include <cstdio>
#include <system_error>

namespace vellumora::history {
namespace {

bool is_current_form(const Json& top)
{
    // The first element speaks for the whole array, so a bare step further down is kept as an
    // entry of its own.
    return top.is_array() && !top.empty() && top.front().is_object() &&
           top.front().contains("steps");
}

std::string file_name_stamp(const platform::LocalTime& t)
{
    char text[64];
    // 2024-03-05 09:07:02 gives "20240305-090702", without the colons that Windows does not allow
    // in file names.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

// Moves an unreadable history file out of the way, so that the first save of
// this run cannot replace what may still be recovered by hand. Returns the
// path it was moved to; throws vellumora::Error when the move fails.
std::filesystem::path keep_aside(const std::filesystem::path& file)
{
    std::filesystem::path aside = file;
    aside += ".unreadable-" + file_name_stamp(platform::local_now());
    std::error_code ec;
    // rename() can replace an existing file at the target, so a free name is sought first: a clash
    // within the same second gets "-2", then "-3".
    for (int suffix = 2; std::filesystem::exists(aside, ec); ++suffix) {
        aside = file;
        aside +=
            ".unreadable-" + file_name_stamp(platform::local_now()) + "-" + std::to_string(suffix);
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        throw Error("the unreadable file could not be kept aside: " + ec.message());
    }
    return aside;
}

}  // namespace

HistoryLoad load_history_steps(const std::filesystem::path& file)
{
    HistoryLoad result;
    std::error_code ec;
    // The error code counts too: when the check itself fails, the file is not taken for missing
    // and the read below goes ahead.
    if (!std::filesystem::exists(file, ec) && !ec) {
        return result;
    }
    Json top;
    try {
        top = json::read_file(file);
    } catch (const Error& error) {
        result.error = error.what();
        // If the move fails as well, both messages are joined and kept_aside stays empty.
        try {
            result.kept_aside = platform::path_to_utf8(keep_aside(file));
        } catch (const Error& aside_error) {
            *result.error += "; " + std::string(aside_error.what());
        }
        return result;
    }
    if (is_current_form(top)) {
        result.entries.assign(top.begin(), top.end());
    } else if (top.is_array() && !top.empty()) {
        Json imported = Json::object();
        imported["name"] = "导入的历史步骤";
        imported["steps"] = std::move(top);
        // This is the time of the import, not of the steps.
        imported["timestamp"] = current_timestamp();
        result.entries.push_back(std::move(imported));
    }
    return result;
}

void save_history_steps(const std::filesystem::path& file, const std::vector<HistoryEntry>& entries)
{
    json::write_file(file, Json(entries), 2);
}

HistoryEntry make_history_entry(const std::string& name, const std::vector<model::Step>& steps)
{
    // Starting from an array keeps "steps" present even when there are no steps, so entry_form()
    // still sees a step list.
    Json copies = Json::array();
    for (const model::Step& step : steps) {
        copies.push_back(step.members());
    }
    HistoryEntry entry = Json::object();
    entry["name"] = name;
    entry["steps"] = std::move(copies);
    entry["timestamp"] = current_timestamp();
    return entry;
}

std::string format_timestamp(int year, int month, int day, int hour, int minute, int second,
                             int microsecond)
{
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    std::string stamp(text);
    // 1500 microseconds become ".001500"; the zero padding keeps the digits at their decimal
    // places.
    if (microsecond != 0) {
        std::snprintf(text, sizeof text, ".%06d", microsecond);
        stamp += text;
    }
    return stamp;
}

std::string current_timestamp()
{
    const platform::LocalTime now = platform::local_now();
    return format_timestamp(now.year, now.month, now.day, now.hour, now.minute, now.second,
                            now.microsecond);
}

}  // namespace vellumora::history
