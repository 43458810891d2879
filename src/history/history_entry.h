#pragma once

#include "history/history_store.h"
#include "model/step.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vellumora::history {

// How an entry stands in the history list.
enum class EntryForm {
    step_list,    // an object with a "steps" member
    single_step,  // a bare Step standing in the list
};

EntryForm entry_form(const HistoryEntry& entry);

// The entry's "name" member when it is a text.
std::optional<std::string> entry_name(const HistoryEntry& entry);

// What the history chooser and the history tab show for the entry at
// `position` (counted from 0) of the history list.
struct EntrySummary {
    EntryForm form;
    std::string name;        // its name; "历史步骤 {n}" / "步骤 {n}" without one
    std::size_t step_count;  // 1 for a single step
    std::string time;        // its timestamp; "未知时间" without one
    std::string type;        // "步骤集合", or a single step's type code or "未知"
    std::string info;        // "{count} 个步骤" or "单个步骤"
};

EntrySummary summarize_entry(const HistoryEntry& entry, std::size_t position);

// Copies of the entry's steps, in order: its "steps" array, or the bare Step
// itself. Throws vellumora::Error when they are not Step objects, so that a
// hand-edited file cannot put anything else into the step list.
std::vector<model::Step> entry_steps(const HistoryEntry& entry);

}  // namespace vellumora::history
