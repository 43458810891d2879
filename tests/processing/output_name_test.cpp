/*
 * Pins how an output file name is made from an input name: the split into stem and extension, the
 * refusal of names that contain a path, and the file name rules that PreparedSteps::output_name
 * runs. The OutputName tests build their steps, with filename_steps where rules are needed, and
 * check the resulting name, the lines logged or both. Each starts with a new RecordingObserver, so
 * its line counts and indices begin at zero.
 */
#include "processing/output_name.h"

#include "model/step_types.h"
#include "processing/prepared_steps.h"
#include "recording_observer.h"

#include <gtest/gtest.h>

namespace vellumora::processing {
namespace {

using testing::RecordingObserver;

TEST(SplitFileName, LastDotAndLeadingDots)
{
    struct Case {
        const char* name;
        const char* stem;
        const char* extension;
    };
    // Leading dots belong to the stem, so ".profile" and "..." have no extension, while "..a.docx"
    // splits at its last dot. Stem plus extension gives the name back in each case.
    for (const Case& c :
         {Case{"报告.docx", "报告", ".docx"}, Case{"a.b.docx", "a.b", ".docx"},
          Case{"README", "README", ""}, Case{".profile", ".profile", ""},
          Case{"..a.docx", "..a", ".docx"}, Case{"a.", "a", "."}, Case{"...", "...", ""}}) {
        const FileNameParts parts = split_file_name(c.name);
        EXPECT_EQ(parts.stem, c.stem) << c.name;
        EXPECT_EQ(parts.extension, c.extension) << c.name;
    }
}

TEST(CheckOutputName, RefusesNamesThatLeaveTheFolder)
{
    for (const char* bad : {"", ".", "..", "../x.docx", "a/b.docx", "a\\b.docx", "/abs.docx"}) {
        EXPECT_THROW(check_output_name(bad), Error) << bad;
    }
    for (const char* good : {".docx", "..a.docx", "a..b.docx", "报告_processed.docx"}) {
        EXPECT_NO_THROW(check_output_name(good)) << good;
    }
}

std::vector<model::Step> filename_steps(const char* rules)
{
    return {model::Step::with_rules(model::StepType::regex_filename, model::Json::parse(rules))};
}

TEST(OutputName, WithoutFileNameStepAppendsProcessed)
{
    RecordingObserver observer;
    const PreparedSteps steps({model::Step::heading_to_text()});
    EXPECT_EQ(steps.output_name("报告.docx", observer), "报告_processed.docx");
    EXPECT_EQ(steps.output_name("README", observer), "README_processed");
    EXPECT_TRUE(observer.lines.empty());
}

TEST(OutputName, RulesApplyToTheStemAndLogTheirLines)
{
    RecordingObserver observer;
    // After JSON unescaping the first pattern is \. and turns "a.b" into "a_b"; "(" fails and
    // leaves that text for the next rule, where \g<0>2 puts a 2 after the matched "b".
    const PreparedSteps steps(
        filename_steps(R"([["\\.", "_", ""], ["(", "x", ""], ["b$", "\\g<0>2", "备注"]])"));
    EXPECT_EQ(steps.output_name("a.b.docx", observer), "a_b2.docx");
    ASSERT_EQ(observer.lines.size(), 7u);
    EXPECT_EQ(observer.lines[0], "  -> 应用替换: 原始='a.b', 查找='\\.', 替换='_'");
    EXPECT_EQ(observer.lines[1], "  -> 替换结果: 'a_b'");
    EXPECT_EQ(observer.lines[2], "  -> 应用替换: 原始='a_b', 查找='(', 替换='x'");
    EXPECT_EQ(observer.lines[3].rfind("应用文件名正则替换时出错: ", 0), 0u);
    EXPECT_EQ(observer.lines[4], "  -> 应用替换: 原始='a_b', 查找='b$', 替换='\\g<0>2'");
    EXPECT_EQ(observer.lines[5], "  -> 替换结果: 'a_b2'");
    EXPECT_EQ(observer.lines[6], "  -> 文件名已修改为: a_b2.docx");
}

TEST(OutputName, OnlyTheFirstFileNameStepCounts)
{
    RecordingObserver observer;
    std::vector<model::Step> list = filename_steps(R"([["x", "y", ""]])");
    list.push_back(model::Step::with_rules(model::StepType::regex_filename,
                                           model::Json::parse(R"([["报告", "改", ""]])")));
    // The first step finds no "x" but still settles the name, so there is neither "_processed" nor
    // the second step's "改.docx".
    EXPECT_EQ(PreparedSteps(list).output_name("报告.docx", observer), "报告.docx");
    EXPECT_EQ(observer.lines.back(), "  -> 文件名已修改为: 报告.docx");
}

TEST(OutputName, DeletingTheWholeStemLeavesTheExtension)
{
    RecordingObserver observer;
    EXPECT_EQ(
        PreparedSteps(filename_steps(R"([[".", "", ""]])")).output_name("报告.docx", observer),
        ".docx");
}

TEST(OutputName, RecordWithTooFewFieldsFailsAfterTheRulesBeforeIt)
{
    RecordingObserver observer;
    const PreparedSteps steps(filename_steps(R"([["a", "b", ""], ["c"]])"));
    EXPECT_THROW(steps.output_name("a.docx", observer), Error);
    // Both lines come from the first rule, its application and its result; the short record throws
    // before it logs anything.
    EXPECT_EQ(observer.lines.size(), 2u);
}

}  // namespace
}  // namespace vellumora::processing
