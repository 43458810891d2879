/*
 * Runs string-style rules over small documents and checks the runs, properties and log lines that
 * come out. Most tests pass body XML and a JSON rule list through styled(), which applies the
 * rules to an opened document and wraps the resulting document part in an XmlProbe. Run layout is
 * then compared through the compact form of render_runs, while single properties are read by
 * XPath. The cases also separate faults that are only logged as warnings, such as a broken
 * pattern, from those that throw, such as a record of the wrong shape.
 */
#include "processing/string_style.h"

#include "document_edit.h"
#include "recording_observer.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

namespace vellumora::processing {
namespace {

using testing::edit_document;
using testing::paragraph;
using testing::RecordingObserver;
using testing::render_runs;
using testing::XmlProbe;

const std::string body_p = "/w:document/w:body/w:p";

// The caller owns the observer, so it can inspect the logged lines after the document has been
// edited. Anything thrown while the rules are applied is expected to reach the caller, which the
// EXPECT_THROW tests depend on.
XmlProbe styled(const std::string& body, const std::string& rules, RecordingObserver& observer)
{
    return XmlProbe(edit_document(body, [&](docx::Document& doc) {
                        apply_regex_string_style(doc, model::Json::parse(rules), observer);
                    }).document);
}

// A rule with the given pattern and colour, no font, size or highlight.
std::string rule(const std::string& pattern, const std::string& color)
{
    // A record has nine fields: pattern, font, size, colour, bold, italic, underline, background
    // and a last one left empty here. Building it as JSON and dumping it escapes backslashes and
    // quotes in the pattern.
    return model::Json::array({pattern, "", "", color, false, false, false, "无", ""}).dump();
}

TEST(StringStyle, MatchGetsItsOwnRunWithEveryProperty)
{
    // The input run is italic and the rule says false for italic, so the match must carry an
    // explicit "off" rather than merely lack the element. The unmatched 第一章 renders without "*",
    // which shows that its run has no properties left. Size 12 is written as 24 because w:sz
    // counts half-points.
    RecordingObserver observer;
    const XmlProbe probe =
        styled(paragraph("第一章 总则", {}, "<w:i/>"),
               R"([["总则", "宋体", "12", "红色", true, false, false, "黄色", ""]])", observer);
    EXPECT_EQ(render_runs(probe, 1), "第一章 FF0000(总则)");
    const std::string match = body_p + "[1]/w:r[2]/w:rPr";
    EXPECT_EQ(probe.text(match + "/w:rFonts/@w:ascii"), "宋体");
    EXPECT_EQ(probe.text(match + "/w:rFonts/@w:eastAsia"), "宋体");
    EXPECT_EQ(probe.text(match + "/w:sz/@w:val"), "24");
    EXPECT_TRUE(probe.exists(match + "/w:b[not(@w:val) or @w:val='1' or @w:val='true']"));
    EXPECT_TRUE(probe.exists(match + "/w:i[@w:val='0' or @w:val='false']"));
    EXPECT_EQ(probe.text(match + "/w:u/@w:val"), "none");
    EXPECT_EQ(probe.text(match + "/w:highlight/@w:val"), "yellow");
    EXPECT_EQ(observer.lines, (std::vector<std::string>{"    -> 应用背景色到匹配文本 '总则': 黄色",
                                                        "  -> 应用了 1 条字符串样式规则"}));
}

TEST(StringStyle, BlackAndNoBackgroundWriteNeitherColourNorHighlight)
{
    // The rendering "*(b)" means the run has properties but no colour. An empty size likewise
    // leaves w:sz out, while underline true becomes "single".
    RecordingObserver observer;
    const XmlProbe probe = styled(
        paragraph("ab"), R"([["b", "黑体", "", "黑色", false, true, true, "无", ""]])", observer);
    const std::string match = body_p + "[1]/w:r[2]/w:rPr";
    EXPECT_EQ(render_runs(probe, 1), "a*(b)");
    EXPECT_EQ(probe.text(match + "/w:rFonts/@w:eastAsia"), "黑体");
    EXPECT_FALSE(probe.exists(match + "/w:color"));
    EXPECT_FALSE(probe.exists(match + "/w:highlight"));
    EXPECT_FALSE(probe.exists(match + "/w:sz"));
    EXPECT_EQ(probe.text(match + "/w:u/@w:val"), "single");
}

struct OverlapCase {
    const char* name;
    std::string text;
    std::string rules;
    std::string expected;
    // Names the case in test lists and failure messages.
    friend void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }
};

class StringStyleLayout : public ::testing::TestWithParam<OverlapCase> {};

// Every character lands in exactly one run, in order, whatever the overlaps.
TEST_P(StringStyleLayout, RunsCoverTheTextOnce)
{
    // The input run is bold so that the rendering tells a rebuilt run from an untouched one:
    // rebuilt unmatched text loses its properties and renders plain, but a paragraph without a
    // match keeps its run and renders as "*(abc)".
    const OverlapCase& c = GetParam();
    RecordingObserver observer;
    const XmlProbe probe = styled(paragraph(c.text, {}, "<w:b/>"), c.rules, observer);
    EXPECT_EQ(render_runs(probe, 1), c.expected);
    // Concatenating all text in the paragraph must give the input again, which catches lost or
    // doubled characters.
    EXPECT_EQ(probe.text(body_p + "[1]"), c.text);
}

const std::string red = "FF0000";
const std::string blue = "0000FF";

// Matches are laid out by start position, and at equal starts by rule order. With abc at 0 to 3
// and bcd at 1 to 4, only "d" is left for the second rule. The pattern x* matches the empty string
// at 0, 1 and 2 of "ab"; after a rule that takes "ab", those at 0 and 1 are dropped and the one at
// 2, where that match ends, survives. In 第一章总则 the search resumes after 一章, so the alternative 章总
// never gets its first character.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringStyleLayout,
    ::testing::Values(
        OverlapCase{"TextOrderNotRuleOrder", "xAyBz",
                    "[" + rule("B", "红色") + "," + rule("A", "蓝色") + "]",
                    "x" + blue + "(A)y" + red + "(B)z"},
        OverlapCase{"LaterOverlapIsClipped", "abcde",
                    "[" + rule("abc", "红色") + "," + rule("bcd", "蓝色") + "]",
                    red + "(abc)" + blue + "(d)e"},
        OverlapCase{"MatchInsideAnotherIsDropped", "abcde",
                    "[" + rule("abcd", "红色") + "," + rule("bc", "蓝色") + "]", red + "(abcd)e"},
        OverlapCase{"SameStartKeepsRuleOrder", "abcde",
                    "[" + rule("ab", "红色") + "," + rule("abc", "蓝色") + "]",
                    red + "(ab)" + blue + "(c)de"},
        OverlapCase{"EmptyMatchesGiveEmptyRuns", "ab", "[" + rule("x*", "红色") + "]",
                    red + "()a" + red + "()b" + red + "()"},
        OverlapCase{"EmptyMatchInsideAnotherIsDropped", "ab",
                    "[" + rule("ab", "红色") + "," + rule("x*", "蓝色") + "]",
                    red + "(ab)" + blue + "()"},
        OverlapCase{"ChineseText", "第一章总则", "[" + rule("一章|章总", "红色") + "]",
                    "第" + red + "(一章)总则"},
        OverlapCase{"NoMatchKeepsTheRun", "abc", "[" + rule("z", "红色") + "]", "*(abc)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringStyle, InvalidRuleWarnsPerNonEmptyParagraphAndOthersApply)
{
    // The rules are, in order, an unclosed pattern, a pattern that is a number, a valid match and
    // a pattern that finds nothing. The first three log one line each in both paragraphs with
    // text, the empty paragraph logs none, and a summary closes the list: 2 * 3 + 1 = 7 lines.
    RecordingObserver observer;
    const std::string body = paragraph("a") + "<w:p/>" + paragraph("ba");
    const std::string rules =
        R"([["(", "", "", "", false, false, false, "", ""],
            [1, "", "", "", false, false, false, "", ""],
            ["a", "", "", "", false, false, false, "浅蓝", ""],
            ["z", "", "", "", false, false, false, "", ""]])";
    const XmlProbe probe = styled(body, rules, observer);
    const std::string bad_pattern = "    -> 警告: 正则表达式 '(' 有错误: ";
    const std::string not_text = "    -> 警告: 应用样式时出错: ";
    const std::string highlight = "    -> 应用背景色到匹配文本 'a': 浅蓝";
    ASSERT_EQ(observer.lines.size(), 7u);
    // Each paragraph's three lines start at index 0 or 3. Only the fixed beginning of a warning is
    // compared, because the error text follows it.
    for (int i : {0, 3}) {
        EXPECT_EQ(observer.lines[i].rfind(bad_pattern, 0), 0u) << observer.lines[i];
        EXPECT_EQ(observer.lines[i + 1].rfind(not_text, 0), 0u) << observer.lines[i + 1];
        EXPECT_EQ(observer.lines[i + 2], highlight);
    }
    // The summary gives the length of the rule list, including the rules that failed or matched
    // nothing.
    EXPECT_EQ(observer.lines[6], "  -> 应用了 4 条字符串样式规则");
    // The empty paragraph still counts in XPath, so "ba" is paragraph 3 and its matched "a" is run
    // 2.
    EXPECT_EQ(probe.text(body_p + "[3]/w:r[2]/w:rPr/w:highlight/@w:val"), "blue");
}

TEST(StringStyle, DirectFormattingOfUnmatchedTextIsDropped)
{
    // Had the font or size survived on the unmatched part, it would render as "*(前缀)".
    RecordingObserver observer;
    const XmlProbe probe =
        styled(paragraph("前缀总则", {}, "<w:rFonts w:eastAsia=\"黑体\"/><w:sz w:val=\"32\"/>"),
               "[" + rule("总则", "绿色") + "]", observer);
    EXPECT_EQ(render_runs(probe, 1), "前缀00FF00(总则)");
}

TEST(StringStyle, RunsHoldingMoreThanTextAreStyledInPlace)
{
    // The footnote reference and the drawing would be lost if the paragraph were rebuilt from its
    // text. The matching text fills the third run, which gets the colour directly, and the run
    // count stays at three.
    RecordingObserver observer;
    const XmlProbe probe = styled(
        "<w:p><w:r><w:t>前缀</w:t><w:footnoteReference w:id=\"1\"/></w:r>"
        "<w:r><w:drawing/></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>总则</w:t></w:r></w:p>",
        "[" + rule("总则", "红色") + "]", observer);
    EXPECT_EQ(probe.text(body_p + "[1]/w:r[1]/w:t"), "前缀");
    EXPECT_TRUE(probe.exists(body_p + "[1]/w:r[1]/w:footnoteReference"));
    EXPECT_TRUE(probe.exists(body_p + "[1]/w:r[2]/w:drawing"));
    EXPECT_EQ(probe.text(body_p + "[1]/w:r[3]/w:rPr/w:color/@w:val"), "FF0000");
    // The rule's italic off overrides the run's own.
    EXPECT_TRUE(probe.exists(body_p + "[1]/w:r[3]/w:rPr/w:i[@w:val='0' or @w:val='false']"));
    EXPECT_FALSE(probe.exists(body_p + "[1]/w:r[4]"));
}

struct SizeCase {
    std::string size;
    std::string half_points;  // empty: the document fails
};

TEST(StringStyle, EverySizeFormWritesItsHalfPoints)
{
    // Sizes may be numbers, full-width digits or Chinese size names: 五号 is 10.5 points and so 21
    // half-points, 初号 is 42 points and so 84. 12.3 would need 24.6 half-points and 五号字 is not a
    // size name, so both throw.
    const SizeCase cases[] = {
        {"12", "24"},   {"10.5", "21"}, {"１０．５", "21"}, {"五号", "21"},
        {"小四", "24"}, {"初号", "84"}, {"12.3", ""},       {"五号字", ""},
    };
    for (const SizeCase& c : cases) {
        RecordingObserver observer;
        const std::string rules =
            model::Json::array(
                {model::Json::array({"a", "", c.size, "", false, false, false, "", ""})})
                .dump();
        if (c.half_points.empty()) {
            EXPECT_THROW(styled(paragraph("a"), rules, observer), Error) << c.size;
        } else {
            EXPECT_EQ(
                styled(paragraph("a"), rules, observer).text(body_p + "[1]/w:r/w:rPr/w:sz/@w:val"),
                c.half_points)
                << c.size;
        }
    }
}

TEST(StringStyle, BadSizeFailsOnlyWhenTheRuleMatches)
{
    // 12.25 points would be 24.5 half-points. The same rule list passes over 正文, so an unusable
    // size can stay unnoticed until its pattern matches.
    RecordingObserver observer;
    const std::string rules = R"([["总则", "", "12.25", "", false, false, false, "", ""]])";
    EXPECT_THROW(styled(paragraph("总则"), rules, observer), Error);
    EXPECT_NO_THROW(styled(paragraph("正文"), rules, observer));
}

TEST(StringStyle, MalformedRecordsFail)
{
    // The first record has eight fields instead of nine and the second has text where a boolean
    // belongs. Either one makes the whole call throw, unlike a faulty pattern, which is logged and
    // skipped.
    RecordingObserver observer;
    for (const char* rules : {R"([["a", "", "", "", false, false, false, ""]])",
                              R"([["a", "", "", "", "yes", false, false, "", ""]])"}) {
        EXPECT_THROW(styled(paragraph("a"), rules, observer), Error) << rules;
    }
}

}  // namespace
}  // namespace vellumora::processing
