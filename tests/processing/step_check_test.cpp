#include "model/step.h"
#include "model/step_types.h"
#include "processing/step_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellumora::processing {
namespace {

using model::Json;
using model::Step;
using model::StepType;

// Every form the window writes (and old history files hold) runs in the
// command line too: the check refuses only what the run cannot do.
TEST(StepCheck, AcceptsWhatTheWindowBuilds)
{
    const std::vector<Step> steps{
        Step::heading_to_text(),
        Step::remove_automatic_numbering(),
        Step::set_font("宋体").with_whole_document_scope(),
        Step::with_rules(StepType::regex_heading,
                         Json::parse(R"([["^第.章", 1, ""], ["^\\d+\\.\\d+", "2", "节"]])")),
        Step::with_rules(StepType::regex_replace,
                         Json::parse(R"([["(?P<d>\\d+)年", "\\g<d>-\\0\\n", ""], ["x", "", ""]])"))
            .with_whole_document_scope(),
        Step::with_rules(StepType::regex_filename, Json::parse(R"([["草稿", "定稿"]])")),
        Step::with_rules(StepType::regex_string_style, Json::parse(R"([
            ["总则", "", "", "", false, false, false, "", ""],
            ["甲方", "黑体", "１２", "黑色", true, true, true, "无", "备注"],
            ["乙方", "楷体", 14, "橙色", false, true, false, "浅灰", ""]])")),
        Step::with_rules(StepType::regex_replace, Json::array()),
    };
    const auto fault = check_step_list(steps);
    EXPECT_FALSE(fault) << fault->line();
}

// The first fault counts, by the Step's place in the list and the rule's
// in the Step; a fault of the Step itself names no rule.
TEST(StepCheck, NamesTheFirstFaultyStepAndRule)
{
    const Step good = Step::with_rules(StepType::regex_replace, Json::parse(R"([["a", "b", ""]])"));
    const Step bad_rule =
        Step::with_rules(StepType::regex_heading, Json::parse(R"([["a", 1, ""], ["b", [], ""]])"));
    const auto fault = check_step_list({good, good, bad_rule, Step(Json{{"type", "x"}})});
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->step, 3u);
    EXPECT_EQ(fault->step_name, "正则匹配标题");
    EXPECT_EQ(fault->rule, 2u);

    const auto whole = check_step_list({good, Step(Json{{"type", "regex_replace"}})});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->line(), "步骤 2 (正则查找与替换): 步骤缺少成员 \"rules\"");
}

TEST(StepCheck, RefusesAFontSizeWordCannotTake)
{
    const Step sized(Json::parse(R"({"type":"set_font","font":"仿宋","size":"三号"})"));
    EXPECT_FALSE(check_step_list({sized}));
    const auto fault =
        check_step_list({Step(Json::parse(R"({"type":"set_font","font":"仿宋","size":"大号"})"))});
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->reason.find("设置字体步骤的成员 \"size\": 字号应为"), std::string::npos)
        << fault->reason;
}

}  // namespace
}  // namespace vellumora::processing
