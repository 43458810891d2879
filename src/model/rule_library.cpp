#include "model/rule_library.h"

#include "model/level.h"
#include "model/table_rows.h"
#include "platform/error.h"
#include "platform/paths.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace vellumora::model {
namespace {

constexpr std::array<int, 2> three_field_lengths{2, 3};
constexpr std::array<int, 1> string_style_lengths{9};

constexpr std::array<RuleKindInfo, rule_kind_count> kinds{{
    {RuleKind::heading, "heading_regex_config.json", three_field_lengths, HeadingField::names, 2,
     MergeMatch::update_remark, true},
    {RuleKind::replace, "replace_regex_config.json", three_field_lengths, ReplaceField::names, 2,
     MergeMatch::update_remark, false},
    {RuleKind::filename, "regex_config.json", three_field_lengths, FilenameField::names, 4,
     MergeMatch::update_remark, false},
    {RuleKind::string_style, "string_style_regex_config.json", string_style_lengths,
     StringStyleField::names, 4, MergeMatch::replace_entry, false},
}};
static_assert(one_row_per_value<rule_kind_count>(kinds, &RuleKindInfo::kind));

constexpr int full_rewrite_indent_unit = 4;

bool is_accepted(const RuleKindInfo& kind, const Json& entry)
{
    return entry.is_array() &&
           std::ranges::find(kind.accepted_lengths, static_cast<int>(entry.size())) !=
               kind.accepted_lengths.end();
}

Json read_top_level_array(const std::filesystem::path& path)
{
    Json top = json::read_file(path);
    if (!top.is_array()) {
        throw Error(platform::path_to_utf8(path) + ": the top-level value is not an array");
    }
    return top;
}

void require_full_records(const RuleKindInfo& kind, const std::vector<Rule>& rules)
{
    for (const Rule& rule : rules) {
        if (!rule.is_array() || rule.size() != kind.fields.size()) {
            throw Error("a rule of this library must be an array of " +
                        std::to_string(kind.fields.size()) + " fields");
        }
    }
}

// The first stored entry that a merge save takes for the rule: the same
// pattern and key (heading, find-and-replace and file-name rules), or the
// same pattern (string-style rules).
Json::iterator stored_match(const RuleKindInfo& kind, Json& stored, const Rule& rule)
{
    using F = KeyedField;
    return std::find_if(stored.begin(), stored.end(), [&](const Json& entry) {
        if (kind.merge_match == MergeMatch::replace_entry) {
            return is_accepted(kind, entry) && entry[pattern_field] == rule[pattern_field];
        }
        return entry.is_array() && entry.size() > F::key && entry[F::pattern] == rule[F::pattern] &&
               entry[F::key] == rule[F::key];
    });
}

// Heading, find-and-replace and file-name rules: the first entry with the
// same pattern and key gets the rule's remark; without one, a new entry is
// appended, where later rules of the same save can match it.
void merge_by_keys(const RuleKindInfo& kind, Json& stored, const Rule& rule)
{
    using F = KeyedField;
    const auto match = stored_match(kind, stored, rule);
    const Json& remark = rule[F::remark];
    if (match == stored.end()) {
        stored.push_back(Json::array({rule[F::pattern], rule[F::key], remark}));
    } else if (match->size() == F::remark + 1) {
        (*match)[F::remark] = remark;
    } else {
        match->push_back(remark);
    }
}

// String-style rules: a rule replaces, in place, a stored entry with the same
// pattern, and appends itself otherwise. Only entries the readers accept are
// replaced, so a skipped entry is never lost, and each at most once, so that
// two rules of one save with the same pattern both end up in the library.
void merge_by_pattern(const RuleKindInfo& kind, Json& stored, const std::vector<Rule>& rules)
{
    std::vector<bool> replaceable;
    for (const Json& entry : stored) {
        replaceable.push_back(is_accepted(kind, entry));
    }
    for (const Rule& rule : rules) {
        std::size_t match = 0;
        while (match < replaceable.size() &&
               !(replaceable[match] && stored[match][pattern_field] == rule[pattern_field])) {
            ++match;
        }
        if (match < replaceable.size()) {
            stored[match] = rule;
            replaceable[match] = false;
        } else {
            stored.push_back(rule);
        }
    }
}

}  // namespace

const RuleKindInfo& rule_kind_info(RuleKind kind) { return kinds[static_cast<std::size_t>(kind)]; }

LibraryRead read_rule_library(const RuleKindInfo& kind, const std::filesystem::path& path,
                              bool convert_levels)
{
    LibraryRead result;
    try {
        const Json top = read_top_level_array(path);
        result.entry_count = top.size();
        for (std::size_t index = 0; index < top.size(); ++index) {
            const Json& entry = top[index];
            if (!is_accepted(kind, entry)) {
                continue;
            }
            Rule rule = entry;
            while (rule.size() < kind.fields.size()) {
                rule.push_back("");
            }
            if (kind.has_level && convert_levels) {
                std::optional<Json> level;
                try {
                    level = convert_level(rule[HeadingField::level]);
                } catch (const Error& error) {
                    throw Error(platform::path_to_utf8(path) + ": entry " +
                                std::to_string(index + 1) + ": " + error.what());
                }
                if (!level) {
                    continue;
                }
                rule[HeadingField::level] = std::move(*level);
            }
            result.rules.push_back(std::move(rule));
            result.stored.push_back(entry);
        }
    } catch (const Error& error) {
        result.error = error.what();
    }
    return result;
}

void rewrite_rule_library(const RuleKindInfo& kind, const std::filesystem::path& path,
                          const std::vector<Rule>& rules)
{
    if (rules.empty()) {
        throw Error("there are no rules to save; the library keeps its previous content");
    }
    require_full_records(kind, rules);
    json::write_file(path, Json(rules), full_rewrite_indent_unit);
}

namespace {

// The library's top-level array for a merge, or an empty one when there is
// no file yet.
Json stored_for_merge(const std::filesystem::path& path)
{
    std::error_code ec;
    const bool present = std::filesystem::exists(path, ec);
    if (ec) {
        throw Error(platform::path_to_utf8(path) + ": " + ec.message());
    }
    return present ? read_top_level_array(path) : Json::array();
}

}  // namespace

void merge_save_rule_library(const RuleKindInfo& kind, const std::filesystem::path& path,
                             const std::vector<Rule>& rules)
{
    require_full_records(kind, rules);
    Json stored = stored_for_merge(path);
    if (rules.empty()) {
        return;
    }
    if (kind.merge_match == MergeMatch::update_remark) {
        for (const Rule& rule : rules) {
            merge_by_keys(kind, stored, rule);
        }
    } else {
        merge_by_pattern(kind, stored, rules);
    }
    json::write_file(path, stored, kind.merge_indent_unit);
}

ImportResult import_rules(const RuleKindInfo& kind, const std::filesystem::path& path,
                          const std::vector<Rule>& rules)
{
    require_full_records(kind, rules);
    Json stored = stored_for_merge(path);
    ImportResult result;
    for (const Rule& rule : rules) {
        if (stored_match(kind, stored, rule) != stored.end()) {
            ++result.skipped;
        } else {
            stored.push_back(rule);
            result.added.push_back(rule);
        }
    }
    if (!result.added.empty()) {
        json::write_file(path, stored, kind.merge_indent_unit);
    }
    return result;
}

}  // namespace vellumora::model
