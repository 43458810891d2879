// What each step type reports it changed, counted as it works.
#include "processing/prepared_steps.h"

#include "model/step_types.h"
#include "recording_observer.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vellumora::processing {
namespace {

// The text goes into the XML unescaped, so callers must not pass characters such as & or <.
std::string paragraph(std::string_view text)
{
    return "<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>";
}

std::string heading(std::string_view text)
{
    return "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>" + std::string(text) +
           "</w:t></w:r></w:p>";
}

// The label is not text in the paragraph: numId 1 refers to a list in the numbering part, so a
// document with such paragraphs needs that part, as the "numbering labels" case supplies through
// decimal_list.
std::string numbered(std::string_view text)
{
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
           "<w:r><w:t>" +
           std::string(text) + "</w:t></w:r></w:p>";
}

const std::string decimal_list = testing::decimal_numbering_xml();

// Three elements count here: the w:ins, the w:moveFrom and the w:moveTo. The range marks with ids
// 2 and 4 share the name "m", which ties the two ends of the move together, and they add nothing
// to the count. Accepting and rejecting are therefore both expected to report 3.
const std::string revisions =
    "<w:p><w:ins w:id=\"1\" w:author=\"A\"><w:r><w:t>新</w:t></w:r></w:ins>"
    "<w:moveFromRangeStart w:id=\"2\" w:name=\"m\"/><w:moveFrom w:id=\"3\" w:author=\"A\">"
    "<w:r><w:t>移</w:t></w:r></w:moveFrom><w:moveFromRangeEnd w:id=\"2\"/></w:p>"
    "<w:p><w:moveToRangeStart w:id=\"4\" w:name=\"m\"/><w:moveTo w:id=\"5\" w:author=\"A\">"
    "<w:r><w:t>移</w:t></w:r></w:moveTo><w:moveToRangeEnd w:id=\"4\"/></w:p>";

struct CountCase {
    const char* name;
    std::string body;
    const char* step;
    std::size_t total;
    // One entry per rule in rule order, zeros included; empty for the step types that take no
    // rules.
    RuleCounts per_rule;
    // Without a value the document gets no numbering part, which the "no numbering part" case
    // relies on.
    std::optional<std::string> numbering = std::nullopt;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class StepCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(StepCounts, EachStepReportsWhatItChanged)
{
    const CountCase& c = GetParam();
    testing::TempDir dir;
    testing::write_docx(dir / "in.docx", c.body, testing::standard_styles_xml(), c.numbering);
    // The list holds a single step, so exactly one result is expected below.
    const PreparedSteps steps({model::Step(model::Json::parse(c.step))});
    docx::Document doc = testing::open_document(dir / "in.docx");
    testing::RecordingObserver observer;
    std::vector<StepResult> results;
    steps.apply(doc, observer, results);

    // These two checks are ASSERTs because the lines after them index the vector and dereference
    // the optional.
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].counts.has_value());
    EXPECT_EQ(results[0].counts->total, c.total);
    EXPECT_EQ(results[0].counts->per_rule, c.per_rule);
}

// In the heading rules, 第一章 and 第二章 fall to the first rule and 附件一 to the second, while the third
// matches nothing but keeps its place as 0. 公司 occurs twice in 公司公司 and once in 本公司, giving 3. In
// 重要事项, 重要 covers characters 0 to 2 and 要事 covers 1 to 3, so the second rule keeps only 事; the
// other paragraph adds one more 重要, hence {2, 1}. One section ends in a paragraph's w:sectPr and
// the other in the body's, hence 2.
INSTANTIATE_TEST_SUITE_P(
    EveryType, StepCounts,
    ::testing::Values(
        CountCase{"headings", heading("第一章") + heading("第二章") + paragraph("正文"),
                  R"({"type": "heading_to_text"})", 2, {}},
        CountCase{"numbering labels", numbered("甲") + numbered("乙") + paragraph("正文"),
                  R"({"type": "remove_automatic_numbering"})", 2, {}, decimal_list},
        CountCase{"no numbering part", paragraph("正文"),
                  R"({"type": "remove_automatic_numbering"})", 0, {}},
        // Three runs and the style "Normal".
        CountCase{"font", paragraph("一") + "<w:p><w:r><w:t>二</w:t></w:r><w:r><w:t>三</w:t></w:r></w:p>",
                  R"({"type": "set_font", "font": "宋体"})", 4, {}},
        CountCase{"heading levels per rule",
                  paragraph("第一章") + paragraph("第二章") + paragraph("附件一") + paragraph("正文"),
                  R"({"type": "regex_heading", "rules": [["^第.章", 1, ""], ["^附件", 2, ""], ["^无", 3, ""]]})",
                  3, {2, 1, 0}},
        CountCase{"replacements per rule, one matching nothing",
                  paragraph("公司公司") + paragraph("本公司"),
                  R"({"type": "regex_replace", "rules": [["公司", "集团", ""], ["没有", "有", ""]]})",
                  3, {3, 0}},
        // "aaa" holds one non-overlapping "aa", as the rule replaces it.
        CountCase{"overlapping matches", paragraph("aaa"),
                  R"({"type": "regex_replace", "rules": [["aa", "b", ""]]})", 1, {1}},
        // The second rule's match is clipped where the first one's ends.
        CountCase{"styled substrings per rule", paragraph("重要事项") + paragraph("重要"),
                  R"({"type": "regex_string_style", "rules": [["重要", "", "", "红色", true, false, false, "无", ""], ["要事", "", "", "蓝色", false, false, false, "无", ""]]})",
                  3, {2, 1}},
        // The heading is no body text.
        CountCase{"body-text paragraphs formatted", heading("第一章") + paragraph("一") + paragraph("二"),
                  R"({"type": "paragraph_format", "alignment": "justify"})", 2, {}},
        CountCase{"sections set up",
                  "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + paragraph("二") + "<w:sectPr/>",
                  R"({"type": "page_setup", "paper": "A4"})", 2, {}},
        // A move is two revisions; its range marks are none.
        CountCase{"revisions accepted", revisions, R"({"type": "accept_revisions"})", 3, {}},
        CountCase{"revisions rejected", revisions, R"({"type": "reject_revisions"})", 3, {}}),
    [](const ::testing::TestParamInfo<CountCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "no
        // numbering part" becomes no_numbering_part. Names must still differ after this, as
        // duplicates are refused. The cast matters because std::isalnum is undefined for negative
        // char values.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// Both rules act on separate paragraphs: 公司 is replaced twice and 年 once, which the log shows as 3
// in total and "2, 1" by rule. The filename step has no count at all and its line ends after 完成,
// whereas rejecting revisions in a document without them does have a count and prints it as 0.
TEST(StepCountsLog, TheStepLineSaysWhatChangedAndEachRulesPart)
{
    testing::TempDir dir;
    testing::write_docx(dir / "in.docx", paragraph("公司公司") + paragraph("年"));
    const PreparedSteps steps(
        {model::Step(model::Json::parse(R"({"type": "regex_replace", "rules": [["公司", "集团", ""], ["年", "年度", ""]]})")),
         model::Step(model::Json::parse(R"({"type": "regex_filename", "rules": [["a", "b", ""]]})")),
         model::Step(model::Json::parse(R"({"type": "paragraph_format", "first_line_chars": 2})")),
         model::Step(model::Json::parse(R"({"type": "page_setup", "top_mm": 37})")),
         model::Step::of_type(model::StepType::reject_revisions)});
    docx::Document doc = testing::open_document(dir / "in.docx");
    testing::RecordingObserver observer;
    std::vector<StepResult> results;
    steps.apply(doc, observer, results);
    EXPECT_EQ(observer.lines, (std::vector<std::string>{
                                  "  -> 步骤 1 (正则查找与替换) 完成: 替换 3 处 (各规则: 2, 1)",
                                  "  -> 步骤 2 (正则修改文件名) 完成",
                                  "  -> 步骤 3 (段落格式) 完成: 设置段落格式 2 段",
                                  "  -> 步骤 4 (页面设置) 完成: 设置页面 1 节",
                                  "  -> 步骤 5 (拒绝所有修订) 完成: 拒绝修订 0 处"}));
    // Results stand in step order, so index 1 is the filename step; a missing count is distinct
    // from a count of zero.
    EXPECT_FALSE(results[1].counts.has_value());
}

}  // namespace
}  // namespace vellumora::processing
