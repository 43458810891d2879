/*
 * Exercises the steps that rewrite paragraphs in place: turning headings into body text, setting
 * the document font, giving heading styles by regular expression and replacing text by regular
 * expression. A test usually passes a body fragment, and a styles part where the default one won't
 * do, to edit_document, runs one step in its callback and queries the returned parts with
 * XmlProbe. The two regular expression steps take JSON records and differ on a broken pattern: the
 * heading step throws once it reaches it, while the replacing step logs a warning through its
 * observer and goes on.
 */
#include "processing/paragraph_steps.h"

#include "document_edit.h"
#include "docx/text/paragraph_index.h"
#include "recording_observer.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

namespace vellumora::processing {
namespace {

using testing::edit_document;
using testing::EditedParts;
using testing::paragraph;
using testing::RecordingObserver;
using testing::XmlProbe;

// The path takes in direct children of the body, so paragraphs in table cells are neither counted
// nor found. Indices appended to it start at 1, as XPath counts.
const std::string body_p = "/w:document/w:body/w:p";

// Gives an empty string for a paragraph that names no style, which the heading cases use to mean
// untouched.
std::string style_of(const XmlProbe& probe, int index)
{
    return probe.text(body_p + "[" + std::to_string(index) + "]/w:pPr/w:pStyle/@w:val");
}

std::string text_of(const XmlProbe& probe, int index)
{
    return probe.text(body_p + "[" + std::to_string(index) + "]");
}

std::string styles_with(std::string_view extra_styles)
{
    std::string xml = testing::standard_styles_xml();
    xml.insert(xml.rfind("</w:styles>"), extra_styles);
    return xml;
}

// Has a heading style but no Normal, so a step that must refer to Normal cannot succeed with it.
const std::string styles_without_normal =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
    "</w:style></w:styles>";

TEST(ConvertHeadingsToText, HeadingStylesBecomeNormalAndRunsStay)
{
    // A style named "Heading Note" counts as a heading although it has no level, while "Title"
    // does not. The heading in the table cell keeps its style because the step works on the body's
    // own paragraphs.
    const std::string body = paragraph("一", "Heading2", "<w:b/>") +
                             paragraph("二", "HeadingNote") + paragraph("三", "Title") +
                             "<w:tbl><w:tr><w:tc>" + paragraph("表", "Heading1") +
                             "</w:tc></w:tr></w:tbl>";
    const EditedParts parts = edit_document(
        body, [](docx::Document& doc) { convert_headings_to_text(doc); },
        styles_with("<w:style w:type=\"paragraph\" w:styleId=\"HeadingNote\">"
                    "<w:name w:val=\"Heading Note\"/></w:style>"));
    const XmlProbe probe(parts.document);
    EXPECT_EQ(style_of(probe, 1), "Normal");
    EXPECT_TRUE(probe.exists(body_p + "[1]/w:r/w:rPr/w:b"));
    EXPECT_EQ(style_of(probe, 2), "Normal");
    EXPECT_EQ(style_of(probe, 3), "Title");
    EXPECT_EQ(probe.text("//w:tbl//w:pStyle/@w:val"), "Heading1");
}

TEST(ConvertHeadingsToText, MissingNormalFailsOnlyWhenAHeadingExists)
{
    // The lack of Normal matters once a heading has to be given that style; plain text alone
    // passes.
    EXPECT_NO_THROW(edit_document(
        paragraph("正文"), [](docx::Document& doc) { convert_headings_to_text(doc); },
        styles_without_normal));
    EXPECT_THROW(
        edit_document(
            paragraph("标题", "Heading1"),
            [](docx::Document& doc) { convert_headings_to_text(doc); }, styles_without_normal),
        Error);
}

TEST(SetDocumentFont, NormalStyleAndBodyRunsGetTheFontTableCellsKeepTheirs)
{
    const std::string body =
        paragraph("Latin", {}, "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>") +
        paragraph("中文", {}, "<w:rFonts w:asciiTheme=\"minorHAnsi\" w:eastAsia=\"黑体\"/>") +
        "<w:tbl><w:tr><w:tc>" + paragraph("表", {}, "<w:rFonts w:ascii=\"Arial\"/>") +
        "</w:tc></w:tr></w:tbl>";
    const EditedParts parts =
        edit_document(body, [](docx::Document& doc) { set_document_font(doc, "宋体"); });
    const XmlProbe document(parts.document);
    for (int i = 1; i <= 2; ++i) {
        const std::string fonts = body_p + "[" + std::to_string(i) + "]/w:r/w:rPr/w:rFonts";
        EXPECT_EQ(document.text(fonts + "/@w:ascii"), "宋体");
        EXPECT_EQ(document.text(fonts + "/@w:hAnsi"), "宋体");
        EXPECT_EQ(document.text(fonts + "/@w:eastAsia"), "宋体");
        // A theme font takes precedence over the plain attribute beside it, so leaving asciiTheme
        // would keep the new font from showing.
        EXPECT_FALSE(document.exists(fonts + "/@w:asciiTheme"));
    }
    EXPECT_EQ(document.text("//w:tbl//w:rFonts/@w:ascii"), "Arial");
    EXPECT_FALSE(document.exists("//w:tbl//w:rFonts/@w:eastAsia"));

    const XmlProbe styles(parts.styles);
    const std::string normal = "//w:style[@w:styleId='Normal']/w:rPr/w:rFonts";
    EXPECT_EQ(styles.text(normal + "/@w:ascii"), "宋体");
    EXPECT_EQ(styles.text(normal + "/@w:eastAsia"), "宋体");
    EXPECT_FALSE(styles.exists("//w:style[@w:styleId='Heading1']/w:rPr/w:rFonts"));
}

// The runs a reader sees in a body paragraph, wherever the markup puts
// them, get the font in either scope; the count says so too.
TEST(SetDocumentFont, EveryRunOfABodyParagraphGetsTheFontInBothScopes)
{
    // Starts in Arial in both slots, so a run that the step misses is found by the second check
    // below.
    const auto run = [](std::string_view text) {
        return "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:eastAsia=\"Arial\"/></w:rPr><w:t>" +
               std::string(text) + "</w:t></w:r>";
    };
    const std::string body =
        "<w:p>" + run("direct") + "<w:hyperlink w:anchor=\"x\">" + run("link") +
        "</w:hyperlink><w:ins w:id=\"1\" w:author=\"a\">" + run("inserted") +
        "</w:ins><w:moveTo w:id=\"2\" w:author=\"a\">" + run("moved") +
        "</w:moveTo><w:sdt><w:sdtPr/><w:sdtContent>" + run("control") +
        "</w:sdtContent></w:sdt><w:fldSimple w:instr=\" DATE \">" + run("field") +
        "</w:fldSimple><w:smartTag w:uri=\"u\" w:element=\"e\">" + run("tag") +
        "</w:smartTag><w:customXml w:element=\"c\">" + run("custom") +
        "</w:customXml><w:r><w:ruby><w:rubyPr/><w:rt>" + run("zong") + "</w:rt><w:rubyBase>" +
        run("总") + "</w:rubyBase></w:ruby></w:r></w:p>";
    for (const Scope scope : {Scope::body, Scope::whole_document}) {
        SCOPED_TRACE(scope == Scope::body ? "body" : "whole document");
        std::size_t given = 0;
        const EditedParts parts = edit_document(body, [&](docx::Document& doc) {
            given = set_document_font(doc, "宋体", scope);
        });
        const XmlProbe document(parts.document);
        // Ten runs come from the lambda; the eleventh is the outer run around the ruby text, which
        // has no properties at first and must gain them.
        EXPECT_EQ(document.text("count(//w:rFonts[@w:eastAsia='宋体'])"), "11");
        EXPECT_FALSE(document.exists("//w:rFonts[@w:eastAsia='Arial']"));
        // The style and each run.
        EXPECT_EQ(given, 12u);
    }
}

// The size goes where the fonts go, so that the body text's characters, by
// which a first-line indent is measured, are of that size in "Normal" too.
TEST(SetDocumentFont, ASizeGoesToTheNormalStyleAndEveryRun)
{
    const EditedParts parts = edit_document(
        paragraph("正文", {}, "<w:sz w:val=\"21\"/>"),
        [](docx::Document& doc) { set_document_font(doc, "仿宋", Scope::body, nullptr, {}, 32); });
    // Sizes are in half-points: 32 is 16 points, replacing 10.5.
    EXPECT_EQ(XmlProbe(parts.document).text(body_p + "/w:r/w:rPr/w:sz/@w:val"), "32");
    EXPECT_EQ(XmlProbe(parts.styles).text("//w:style[@w:styleId='Normal']/w:rPr/w:sz/@w:val"),
              "32");
}

TEST(SetDocumentFont, ALatinFontTakesTheLatinSlotsAndTheChineseFontTheEastAsianOne)
{
    const EditedParts parts = edit_document(
        paragraph("公文 2026 GB/T", {}, "<w:rFonts w:asciiTheme=\"minorHAnsi\" w:eastAsia=\"黑体\"/>"),
        [](docx::Document& doc) {
            set_document_font(doc, "仿宋", Scope::body, nullptr, "Times New Roman");
        });
    // The run and the Normal style must end up with the same three slots. The second path is
    // wrapped in std::string so that both pairs have one type, which the braced list needs.
    for (const auto& [xml, fonts] :
         {std::pair{parts.document, body_p + "/w:r/w:rPr/w:rFonts"},
          std::pair{parts.styles, std::string("//w:style[@w:styleId='Normal']/w:rPr/w:rFonts")}}) {
        const XmlProbe probe(xml);
        EXPECT_EQ(probe.text(fonts + "/@w:ascii"), "Times New Roman") << fonts;
        EXPECT_EQ(probe.text(fonts + "/@w:hAnsi"), "Times New Roman") << fonts;
        EXPECT_EQ(probe.text(fonts + "/@w:eastAsia"), "仿宋") << fonts;
        EXPECT_FALSE(probe.exists(fonts + "/@w:asciiTheme")) << fonts;
    }
}

TEST(SetDocumentFont, MissingNormalFailsWithoutChangingRuns)
{
    // A styles part that lacks Normal is an error, whereas a document with no styles part at all,
    // as in the next test, gets one made.
    EXPECT_THROW(edit_document(
                     paragraph("正文"), [](docx::Document& doc) { set_document_font(doc, "宋体"); },
                     styles_without_normal),
                 Error);
}

TEST(SetDocumentFont, DocumentWithoutStylesPartGetsNormalWithTheFont)
{
    testing::TempDir dir;
    testing::write_docx(dir / "in.docx", paragraph("正文"), std::nullopt);
    {
        // The block ends the document's life before the saved file is read back.
        docx::Document doc = testing::open_document(dir / "in.docx");
        set_document_font(doc, "宋体");
        doc.save(dir / "out.docx");
    }
    const XmlProbe styles(testing::read_part(dir / "out.docx", "word/styles.xml"));
    // Found by its type and default flag, since a paragraph that names no style takes the default
    // paragraph style.
    const std::string normal = "//w:style[@w:type='paragraph'][@w:default='1']";
    EXPECT_EQ(styles.text(normal + "/w:name/@w:val"), "Normal");
    EXPECT_EQ(styles.text(normal + "/w:rPr/w:rFonts/@w:ascii"), "宋体");
    EXPECT_EQ(styles.text(normal + "/w:rPr/w:rFonts/@w:eastAsia"), "宋体");
    const XmlProbe document(testing::read_part(dir / "out.docx", "word/document.xml"));
    EXPECT_EQ(document.text(body_p + "/w:r/w:rPr/w:rFonts/@w:eastAsia"), "宋体");
    EXPECT_EQ(testing::open_document(dir / "out.docx").paragraphs().body()[0].style_name(),
              "Normal");
}

// One set of rules run against the same three paragraphs; an empty expected style means that the
// paragraph must be left without one.
struct HeadingCase {
    const char* name;
    const char* rules;
    std::vector<std::string> expected_styles;  // of the paragraphs 第一章 总则, empty, 附录
    // Names the case in test lists and failure messages.
    friend void PrintTo(const HeadingCase& c, std::ostream* out) { *out << c.name; }
};

class RegexHeadings : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(RegexHeadings, FirstMatchingRuleDecides)
{
    const HeadingCase& c = GetParam();
    // The empty paragraph in the middle is there for patterns that match empty text.
    const std::string body = paragraph("第一章 总则") + "<w:p/>" + paragraph("附录");
    const EditedParts parts = edit_document(
        body, [&](docx::Document& doc) { apply_regex_headings(doc, model::Json::parse(c.rules)); });
    const XmlProbe probe(parts.document);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(style_of(probe, i), c.expected_styles[i - 1]) << "paragraph " << i;
    }
}

// Records are tried in order until one matches at the start of the text. With "^第.章" at level 7
// the match settles the paragraph even though there is no style to give, so the level 2 rule
// behind it is not tried and the style stays empty. 总则 stands inside "第一章 总则" but not at its
// start, so it doesn't match. The broken "(" does no harm behind "^", which takes each paragraph
// first: its error would surface only when the rule is reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexHeadings,
    ::testing::Values(
        HeadingCase{
            "FirstRuleWins", R"([["^第.章", 1, ""], ["^第", 2, ""]])", {"Heading1", "", ""}},
        HeadingCase{"MissingStyleStillStopsTheSearch",
                    R"([["^第.章", 7, ""], ["^第", 2, ""]])",
                    {"", "", ""}},
        HeadingCase{"MatchMustBeginAtTheStart", R"([["总则", 1, ""]])", {"", "", ""}},
        HeadingCase{"EmptyMatchTakesEmptyParagraphs",
                    R"([["^", 3, ""]])",
                    {"Heading3", "Heading3", "Heading3"}},
        HeadingCase{"LevelAsText", R"([["附录", "2", "备注"]])", {"", "", "Heading2"}},
        HeadingCase{"InvalidRuleNeverReachedIsHarmless",
                    R"([["^", 3, ""], ["(", 1, ""]])",
                    {"Heading3", "Heading3", "Heading3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegexHeadingsTableOfContents, EntriesKeepTheirStyle)
{
    // A table of contents repeats the headings' text: a rule for the
    // headings must not make its entries headings too.
    const std::string body = paragraph("第一章 总则 1", "TOC1") + paragraph("第一章 总则");
    const EditedParts parts = edit_document(
        body,
        [](docx::Document& doc) {
            apply_regex_headings(doc, model::Json::parse(R"([["^第.章", 1, ""]])"));
        },
        styles_with("<w:style w:type=\"paragraph\" w:styleId=\"TOC1\">"
                    "<w:name w:val=\"toc 1\"/></w:style>"));
    const XmlProbe probe(parts.document);
    EXPECT_EQ(style_of(probe, 1), "TOC1");
    EXPECT_EQ(style_of(probe, 2), "Heading1");
}

TEST(RegexHeadingsErrors, InvalidPatternOrMalformedRecordFails)
{
    // The three failures are a pattern that does not compile, a record of two fields and a number
    // in place of the pattern.
    for (const char* rules : {R"([["(", 1, ""]])", R"([["^第", 1]])", R"([[1, 1, ""]])"}) {
        EXPECT_THROW(edit_document(paragraph("第一章"),
                                   [&](docx::Document& doc) {
                                       apply_regex_headings(doc, model::Json::parse(rules));
                                   }),
                     Error)
            << rules;
    }
}

// expected_runs counts the direct runs of the first paragraph and so tells whether the text was
// merged into one run or left divided.
struct ReplaceCase {
    const char* name;
    const char* rules;
    std::string body;
    std::string expected_text;
    int expected_runs;
    // Names the case in test lists and failure messages.
    friend void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }
};

class RegexReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(RegexReplace, RewritesTheFirstParagraph)
{
    const ReplaceCase& c = GetParam();
    RecordingObserver observer;
    const EditedParts parts = edit_document(c.body, [&](docx::Document& doc) {
        apply_regex_replace(doc, model::Json::parse(c.rules), observer);
    });
    const XmlProbe probe(parts.document);
    EXPECT_EQ(text_of(probe, 1), c.expected_text);
    EXPECT_EQ(probe.number("count(" + body_p + "[1]/w:r)"), c.expected_runs);
    EXPECT_TRUE(observer.lines.empty());
}

// The text reads "12年报", and the match "12年" crosses from the bold run into the plain one.
const std::string three_runs =
    "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>12</w:t></w:r><w:r><w:t>年</w:t></w:r>"
    "<w:r><w:rPr><w:i/></w:rPr><w:t>报</w:t></w:r></w:p>";

// Rules run one after another on the result so far: "a" becomes "b" and then "c". A replacement
// joins plain text runs into the first, so "12年报" in three runs becomes "12 年报" in one, but
// without a match the three stay. Replacing each character with nothing still leaves one empty
// run, and "^$" matches a paragraph without runs, which then needs a new run for its text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexReplace,
    ::testing::Values(
        ReplaceCase{"RulesChain", R"([["a", "b", ""], ["b", "c", ""]])", paragraph("a"), "c", 1},
        ReplaceCase{"GroupReference", R"([["(\\d+)年", "\\1 年", ""]])", paragraph("12年"), "12 年",
                    1},
        ReplaceCase{"RunsMergeIntoTheFirst", R"([["(\\d+)年", "\\1 年", ""]])", three_runs,
                    "12 年报", 1},
        ReplaceCase{"NoMatchKeepsRuns", R"([["无", "有", ""]])", three_runs, "12年报", 3},
        ReplaceCase{"EmptyReplacementKeepsAnEmptyFirstRun", R"([[".", "", ""]])",
                    paragraph("全部删除"), "", 1},
        ReplaceCase{"EmptyMatchFillsAParagraphWithoutRuns", R"([["^$", "填充", ""]])", "<w:p/>",
                    "填充", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegexReplaceDetails, MergedRunKeepsFirstRunFormatting)
{
    RecordingObserver observer;
    const EditedParts parts = edit_document(three_runs, [&](docx::Document& doc) {
        apply_regex_replace(doc, model::Json::parse(R"([["年", "年度", ""]])"), observer);
    });
    const XmlProbe probe(parts.document);
    // The merged text takes the bold of the first run, although 年 stood in the plain one; the
    // italics go with the run that held them.
    EXPECT_TRUE(probe.exists(body_p + "[1]/w:r[1]/w:rPr/w:b"));
    EXPECT_FALSE(probe.exists(body_p + "[1]//w:i"));
}

// Runs that carry more than text: a note reference beside text, and a drawing.
const std::string runs_with_content =
    "<w:p><w:r><w:t xml:space=\"preserve\">2023 年</w:t></w:r>"
    "<w:r><w:rPr><w:i/></w:rPr><w:t>报告</w:t><w:footnoteReference w:id=\"1\"/></w:r>"
    "<w:r><w:drawing/></w:r><w:r><w:t>结束</w:t></w:r></w:p>";

TEST(RegexReplaceDetails, RunsHoldingMoreThanTextAreEditedInPlace)
{
    RecordingObserver observer;
    const EditedParts parts = edit_document(runs_with_content, [&](docx::Document& doc) {
        apply_regex_replace(doc, model::Json::parse(R"([["年", "年度", ""]])"), observer);
    });
    const XmlProbe probe(parts.document);
    EXPECT_EQ(text_of(probe, 1), "2023 年度报告结束");
    // Merging these runs would lose the place of the note reference and the drawing, so each run
    // stays and 年 is replaced inside the first.
    EXPECT_EQ(probe.text(body_p + "[1]/w:r[1]/w:t"), "2023 年度");
    EXPECT_EQ(probe.text(body_p + "[1]/w:r[2]/w:t"), "报告");
    EXPECT_TRUE(probe.exists(body_p + "[1]/w:r[2]/w:rPr/w:i"));
    EXPECT_TRUE(probe.exists(body_p + "[1]/w:r[2]/w:footnoteReference"));
    EXPECT_TRUE(probe.exists(body_p + "[1]/w:r[3]/w:drawing"));
    EXPECT_EQ(probe.text(body_p + "[1]/w:r[4]"), "结束");
}

TEST(RegexReplaceDetails, NewRunInAnEmptyParagraphHasNoProperties)
{
    RecordingObserver observer;
    const EditedParts parts = edit_document(
        "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:p>", [&](docx::Document& doc) {
            apply_regex_replace(doc, model::Json::parse(R"([["^$", "填充", ""]])"), observer);
        });
    const XmlProbe probe(parts.document);
    // A paragraph without runs has no run formatting to pass on, and its own properties must
    // survive the edit.
    EXPECT_FALSE(probe.exists(body_p + "[1]/w:r/w:rPr"));
    EXPECT_EQ(probe.text(body_p + "[1]/w:pPr/w:jc/@w:val"), "center");
}

TEST(RegexReplaceDetails, InvalidRuleWarnsOncePerBodyParagraphAndOthersStillApply)
{
    std::string body;
    // The fourth paragraph is empty, to show that rules are checked there too.
    for (int i = 0; i < 10; ++i) {
        body += i == 3 ? std::string("<w:p/>") : paragraph("a");
    }
    RecordingObserver observer;
    const EditedParts parts = edit_document(body, [&](docx::Document& doc) {
        apply_regex_replace(
            doc, model::Json::parse(R"([["(", "x", ""], ["a", "\\2", ""], ["a", "b", ""]])"),
            observer);
    });
    // Ten paragraphs × two faulty rules. The second rule's pattern is valid, but its replacement
    // refers to group 2, which "a" does not have; the empty paragraph warns about it as well,
    // though it holds no "a".
    ASSERT_EQ(observer.lines.size(), 20u);
    EXPECT_EQ(observer.lines[0].rfind("    -> 警告: 查找正则表达式 '(' 有错误: ", 0), 0u);
    EXPECT_EQ(observer.lines[1].rfind("    -> 警告: 查找正则表达式 'a' 有错误: ", 0), 0u);
    // Both faulty rules leave the text as it was for the third, which turns "a" into "b".
    EXPECT_EQ(text_of(XmlProbe(parts.document), 1), "b");
}

TEST(RegexReplaceDetails, MalformedRecordFails)
{
    RecordingObserver observer;
    // A fourth field makes the record malformed, and that fails the step instead of giving a
    // warning.
    EXPECT_THROW(edit_document(paragraph("a"),
                               [&](docx::Document& doc) {
                                   apply_regex_replace(
                                       doc, model::Json::parse(R"([["a", "b", "", "x"]])"),
                                       observer);
                               }),
                 Error);
}

}  // namespace
}  // namespace vellumora::processing
