/*
 * Feeds single regex cases to check_rule_case as JSON objects and checks the JSON that comes back:
 * one full report, faults recorded inside the result, and a fault that is thrown instead.
 */
#include "regex/rule_check.h"
#include "platform/error.h"

#include <gtest/gtest.h>

namespace vellumora::regex {
namespace {

TEST(RuleCheck, ReportsEveryOperationInCharacters)
{
    const json::Json result = check_rule_case(
        {{"id", "c1"}, {"pattern", "(?P<d>\\d)"}, {"text", "😀1一2"}, {"template", "<\\1>"}});
    // Offsets count code points, not bytes: the emoji takes index 0, so "1" spans [1,2] and "2"
    // spans [3,4]. Comparing the dumped text also fixes the order of the keys.
    EXPECT_EQ(
        result.dump(),
        R"({"id":"c1","compile":"ok","groups":1,"group_names":{"d":1},"match_start":null,)"
        R"("finditer":[[1,2],[3,4]],"sub":"😀<1>一<2>","sub_count":2,"text_has_astral":true})");
}

TEST(RuleCheck, FaultsAreReportedWhereTheyBelong)
{
    const json::Json bad_pattern = check_rule_case({{"id", 1}, {"pattern", "("}, {"text", "a"}});
    EXPECT_TRUE(bad_pattern["compile"].contains("error"));
    EXPECT_TRUE(bad_pattern["compile"]["pos"].is_null());
    EXPECT_FALSE(bad_pattern.contains("finditer"));

    const json::Json bad_template =
        check_rule_case({{"id", 2}, {"pattern", "x"}, {"text", "no match"}, {"template", "\\q"}});
    EXPECT_EQ(bad_template["compile"], "ok");
    EXPECT_TRUE(bad_template["sub"].contains("error"));
    EXPECT_FALSE(bad_template.contains("sub_count"));

    // A pattern that is no string throws instead of yielding a result.
    EXPECT_THROW(check_rule_case({{"id", 3}, {"pattern", 5}, {"text", "a"}}), vellumora::Error);
}

}  // namespace
}  // namespace vellumora::regex
