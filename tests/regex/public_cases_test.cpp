/*
 * Checks the regex layer against a shared file of reference cases. Each case goes through
 * check_rule_case, and its answers are compared with the expected ones key by key. Mismatches are
 * reported as test failures unless the case is marked version-sensitive, and a tally by category
 * is printed at the end.
 */
#include "json/json_io.h"
#include "regex/rule_check.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace vellumora::regex {
namespace {

// Errors are compared as "an error", since the wording is our own; group
// names as a set.
nlohmann::json comparable(const json::Json& value)
{
    // Any object with an "error" member becomes the same string, so two errors match whatever
    // their wording, while an error never equals a normal result.
    if (value.is_object() && value.contains("error")) {
        return "error";
    }
    return nlohmann::json(value);
}

TEST(PublicRegexCases, EveryCaseGivesTheReferenceResults)
{
    const auto shared = vellumora::testing::shared_dir();
    const auto file = shared / "regex-cases" / "public.json";
    // Without the case file the test is skipped rather than failed.
    if (shared.empty() || !std::filesystem::exists(file)) {
        GTEST_SKIP() << "regex-cases/public.json is not present in the shared folder; "
                        "the reference cases were not run";
    }
    const json::Json cases = json::read_file(file);
    std::map<std::string, std::pair<int, int>> per_category;  // passed, total
    for (const json::Json& one : cases) {
        const json::Json& expected = one["expected"];
        const json::Json actual = check_rule_case(one);
        const bool soft = one.value("version_sensitive", false);
        bool passed = true;
        for (const char* key :
             {"compile", "groups", "group_names", "match_start", "finditer", "sub", "sub_count"}) {
            // A key absent on one side becomes null, so it agrees only with a key that is absent
            // or null on the other.
            const nlohmann::json want =
                expected.contains(key) ? comparable(expected[key]) : nullptr;
            const nlohmann::json got = actual.contains(key) ? comparable(actual[key]) : nullptr;
            if (want != got) {
                passed = false;
                if (!soft) {
                    ADD_FAILURE() << one["id"].get<std::string>() << " " << key << ": pattern "
                                  << one["pattern"].dump() << " text " << one["text"].dump()
                                  << "\n  expected " << want.dump() << "\n  actual   "
                                  << got.dump();
                }
            }
        }
        // The first use of a category creates its pair as 0, 0.
        auto& [pass_count, total] = per_category[one["category"].get<std::string>()];
        // A version-sensitive case counts as passed even when it differs.
        pass_count += passed || soft;
        ++total;
    }
    for (const auto& [category, counts] : per_category) {
        std::cout << "  " << category << ": " << counts.first << "/" << counts.second << '\n';
    }
}

}  // namespace
}  // namespace vellumora::regex
