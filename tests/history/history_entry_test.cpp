#include "history/history_entry.h"

#include "platform/error.h"

#include <gtest/gtest.h>

namespace vellumora::history {
namespace {

TEST(HistoryEntry, SummaryShowsMembersOrTheirDefaults)
{
    struct Case {
        const char* what;
        const char* entry;
        std::size_t position;
        EntrySummary expected;
    };
    const Case cases[] = {
        {"full entry",
         R"({"name": "报告", "steps": [{"type": "heading_to_text"}, {}],
             "timestamp": "2024-01-01 10:00:00.000001"})",
         0,
         {EntryForm::step_list, "报告", 2, "2024-01-01 10:00:00.000001", "步骤集合", "2 个步骤"}},
        {"nameless entry without timestamp and with no steps",
         R"({"steps": []})",
         3,
         {EntryForm::step_list, "历史步骤 4", 0, "未知时间", "步骤集合", "0 个步骤"}},
        {"name and timestamp that are not texts count as missing",
         R"({"name": 7, "steps": [{}], "timestamp": null})",
         0,
         {EntryForm::step_list, "历史步骤 1", 1, "未知时间", "步骤集合", "1 个步骤"}},
        {"steps that are not an array count none",
         R"({"name": "x", "steps": {"a": 1}})",
         0,
         {EntryForm::step_list, "x", 0, "未知时间", "步骤集合", "0 个步骤"}},
        {"single step",
         R"({"type": "set_font", "font": "黑体", "name": "设置字体为 黑体"})",
         1,
         {EntryForm::single_step, "设置字体为 黑体", 1, "未知时间", "set_font", "单个步骤"}},
        {"single step keeps no time of its own",
         R"({"type": "x", "timestamp": "2024"})",
         1,
         {EntryForm::single_step, "步骤 2", 1, "未知时间", "x", "单个步骤"}},
        {"single step without type",
         R"({"name": "无类型"})",
         0,
         {EntryForm::single_step, "无类型", 1, "未知时间", "未知", "单个步骤"}},
        {"element that is not an object",
         "5",
         2,
         {EntryForm::single_step, "步骤 3", 1, "未知时间", "未知", "单个步骤"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EntrySummary got = summarize_entry(Json::parse(c.entry), c.position);
        EXPECT_EQ(got.form, c.expected.form);
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(got.step_count, c.expected.step_count);
        EXPECT_EQ(got.time, c.expected.time);
        EXPECT_EQ(got.type, c.expected.type);
        EXPECT_EQ(got.info, c.expected.info);
    }
}

TEST(HistoryEntry, NameIsTheNameMemberOnlyWhenItIsAText)
{
    EXPECT_EQ(entry_name(Json::parse(R"({"name": "甲", "steps": []})")), "甲");
    EXPECT_EQ(entry_name(Json::parse(R"({"name": "", "type": "x"})")), "");
    EXPECT_EQ(entry_name(Json::parse(R"({"steps": []})")), std::nullopt);
    EXPECT_EQ(entry_name(Json::parse(R"({"name": ["甲"], "steps": []})")), std::nullopt);
    EXPECT_EQ(entry_name(Json::parse(R"("甲")")), std::nullopt);
}

TEST(HistoryEntry, StepsAreCopiesInOrder)
{
    HistoryEntry entry = Json::parse(
        R"({"name": "n", "steps": [{"type": "set_font", "font": "黑体", "extra": [1]},
                                   {"type": "heading_to_text"}]})");
    std::vector<model::Step> steps = entry_steps(entry);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].members(), entry["steps"][0]);
    EXPECT_EQ(steps[1].type(), "heading_to_text");
    entry["steps"][0]["font"] = "宋体";
    EXPECT_EQ(steps[0].members()["font"], "黑体");

    EXPECT_TRUE(entry_steps(Json::parse(R"({"steps": []})")).empty());

    const HistoryEntry single = Json::parse(R"({"type": "heading_to_text", "name": "标题转正文"})");
    steps = entry_steps(single);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].members(), single);
}

TEST(HistoryEntry, StepsThatAreNotStepObjectsAreRefused)
{
    struct Case {
        const char* entry;
        const char* message;
    };
    const Case cases[] = {
        {R"({"steps": {"type": "heading_to_text"}})", "\"steps\" 不是数组，而是 object"},
        {R"({"steps": "abc"})", "\"steps\" 不是数组，而是 string"},
        {R"({"steps": [{"type": "heading_to_text"}, 3]})", "第 2 个步骤不是对象，而是 number"},
        {R"(null)", "第 1 个步骤不是对象，而是 null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        try {
            entry_steps(Json::parse(c.entry));
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace vellumora::history
