#pragma once

#include "model/step.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellumora::history {

using json::Json;

// One history entry exactly as read or created: an object with "name",
// "steps" and "timestamp", or a bare Step (a single-step entry). Members of
// its own survive a write unchanged.
using HistoryEntry = Json;

struct HistoryLoad {
    std::vector<HistoryEntry> entries;
    std::optional<std::string> error;       // "加载历史步骤时出错: " is the caller's
    std::optional<std::string> kept_aside;  // where an unreadable file was moved
};

// Reads the history file: missing → empty; current form → entries as read;
// legacy form → one entry "导入的历史步骤"; empty or non-array → empty. An
// unreadable file is renamed to "history_steps.json.unreadable-<timestamp>"
// before anything can overwrite it.
HistoryLoad load_history_steps(const std::filesystem::path& file);

// Writes the whole list with indentation unit 2. Throws vellumora::Error.
void save_history_steps(const std::filesystem::path& file,
                        const std::vector<HistoryEntry>& entries);

// A new entry: name, a copy of the steps, and the current local time.
HistoryEntry make_history_entry(const std::string& name, const std::vector<model::Step>& steps);

// "YYYY-MM-DD HH:MM:SS.ffffff", without the fraction when it is zero.
std::string format_timestamp(int year, int month, int day, int hour, int minute, int second,
                             int microsecond);
std::string current_timestamp();

}  // namespace vellumora::history
