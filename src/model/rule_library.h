#pragma once

#include "model/rule_fields.h"
#include "model/step.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::model {

enum class RuleKind { heading, replace, filename, string_style };
// The length of every array indexed by a RuleKind; string_style is the last kind.
inline constexpr std::size_t rule_kind_count = static_cast<std::size_t>(RuleKind::string_style) + 1;

// How a merge save treats a stored entry that matches a rule to save.
enum class MergeMatch {
    update_remark,  // keys are the first two fields; the match gets the rule's remark
    replace_entry,  // key is the first field; a stored match is replaced, at most once
};

// What differs between the four rule libraries; the readers and writers are
// one mechanism driven by this table.
struct RuleKindInfo {
    RuleKind kind;
    std::string_view file_name;                // inside the configuration directory
    std::span<const int> accepted_lengths;     // entry lengths a reader accepts
    std::span<const std::string_view> fields;  // names of a full record's fields, in order
    int merge_indent_unit;                     // indentation of a merge save
    MergeMatch merge_match;
    bool has_level;  // the level field goes through the level conversion
};

const RuleKindInfo& rule_kind_info(RuleKind kind);

// Result of reading a library. A failure part way keeps the rules accepted
// before it: `rules` holds them and `error` says what went wrong.
struct LibraryRead {
    std::vector<Rule> rules;
    // The same entries as they stand in the file (a 2-element entry without
    // its remark, a level before conversion), for tables that show values as
    // stored.
    std::vector<Rule> stored;
    // Every entry of the top-level list, accepted or not.
    std::size_t entry_count = 0;
    std::optional<std::string> error;
};

// Reads the library at `path` (which must exist). With `convert_levels`, a
// heading rule's level goes through the level conversion (settings tab and
// start-up); without it the level is taken as stored (saved-rule picker).
LibraryRead read_rule_library(const RuleKindInfo& kind, const std::filesystem::path& path,
                              bool convert_levels);

// Replaces the whole library with `rules`, indentation unit 4. Refuses (throws
// vellumora::Error) an empty list, so a library is never emptied, and a rule
// without exactly the kind's number of fields.
void rewrite_rule_library(const RuleKindInfo& kind, const std::filesystem::path& path,
                          const std::vector<Rule>& rules);

// Merges `rules` into the library, keeping every stored entry in its place and
// form. Throws vellumora::Error when the existing file cannot be read (nothing
// is written then) or the write fails. Without rules the library is only read
// and stays as it is.
void merge_save_rule_library(const RuleKindInfo& kind, const std::filesystem::path& path,
                             const std::vector<Rule>& rules);

struct ImportResult {
    std::vector<Rule> added;  // in the order they were given
    std::size_t skipped = 0;
};

// Adds to the library the rules it does not hold yet, at its end, and skips
// those a merge save would find there (for heading, find-and-replace and
// file-name rules the same first two fields, for string-style rules the same
// pattern); stored entries stay as they are. Written as a merge save writes,
// and not at all when nothing is added. Throws vellumora::Error as
// merge_save_rule_library does.
ImportResult import_rules(const RuleKindInfo& kind, const std::filesystem::path& path,
                          const std::vector<Rule>& rules);

}  // namespace vellumora::model
