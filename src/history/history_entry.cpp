/*
 * Interprets one history entry, a JSON value, for display and for loading. entry_form() tells a
 * list of steps from a bare step, and summarize_entry() and entry_steps() both follow that choice.
 * The first fills gaps with placeholder texts, while the second throws when a step is not an
 * object.
 */
#include "history/history_entry.h"

#include "platform/error.h"

namespace vellumora::history {
namespace {

std::optional<std::string> text_member(const HistoryEntry& entry, const char* name)
{
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto found = entry.find(name);
    if (found == entry.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

model::Step step_at(const Json& member, std::size_t position)
{
    if (!member.is_object()) {
        throw Error("第 " + std::to_string(position + 1) + " 个步骤不是对象，而是 " +
                    member.type_name());
    }
    return model::Step(member);
}

}  // namespace

EntryForm entry_form(const HistoryEntry& entry)
{
    // The key alone decides, whatever its value. An entry that is not an object counts as a single
    // step, which step_at() then rejects.
    return entry.is_object() && entry.contains("steps") ? EntryForm::step_list
                                                        : EntryForm::single_step;
}

std::optional<std::string> entry_name(const HistoryEntry& entry)
{
    return text_member(entry, "name");
}

EntrySummary summarize_entry(const HistoryEntry& entry, std::size_t position)
{
    // Shown numbers count from 1: position 2 without a name becomes "历史步骤 3" or "步骤 3".
    const std::string n = std::to_string(position + 1);
    const std::optional<std::string> name = entry_name(entry);
    if (entry_form(entry) == EntryForm::step_list) {
        const Json& steps = entry.at("steps");
        // A "steps" member that is not an array is shown as 0 steps; entry_steps() throws for the
        // same entry.
        const std::size_t count = steps.is_array() ? steps.size() : 0;
        return {EntryForm::step_list,
                name.value_or("历史步骤 " + n),
                count,
                text_member(entry, "timestamp").value_or("未知时间"),
                "步骤集合",
                std::to_string(count) + " 个步骤"};
    }
    return {EntryForm::single_step,
            name.value_or("步骤 " + n),
            1,
            "未知时间",
            text_member(entry, "type").value_or("未知"),
            "单个步骤"};
}

std::vector<model::Step> entry_steps(const HistoryEntry& entry)
{
    if (entry_form(entry) == EntryForm::single_step) {
        return {step_at(entry, 0)};
    }
    const Json& steps = entry.at("steps");
    if (!steps.is_array()) {
        throw Error("\"steps\" 不是数组，而是 " + std::string(steps.type_name()));
    }
    std::vector<model::Step> copies;
    copies.reserve(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // One bad element throws and discards the copies made so far, so the caller gets the full
        // list or nothing.
        copies.push_back(step_at(steps[i], i));
    }
    return copies;
}

}  // namespace vellumora::history
