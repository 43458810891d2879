/*
 * Checks how far a step reaches: the body paragraphs alone by default, or text everywhere in the
 * document when its "scope" is "all". One fixture puts a year into table cells, content controls,
 * text boxes, headers, footers, notes and a comment, and run_steps applies steps to it, saves, and
 * reads the parts back for XPath and string checks. The tests also pin the log line that counts
 * the paragraphs a body step left alone, and the last one counts how often paragraphs are walked
 * and read. The order of stories() and story_names must stay the same, since results are matched
 * by index.
 */
#include "processing/prepared_steps.h"

#include "docx/text/paragraph_index.h"
#include "model/step.h"
#include "recording_observer.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vellumora::processing {
namespace {

using testing::RecordingObserver;
using testing::StoryPart;
using testing::XmlProbe;

// Text and style go in unescaped, so callers pass no markup characters. Without a style the
// paragraph gets no properties at all.
std::string p(std::string_view text, std::string_view style = {})
{
    std::string xml = "<w:p>";
    if (!style.empty()) {
        xml += "<w:pPr><w:pStyle w:val=\"" + std::string(style) + "\"/></w:pPr>";
    }
    // xml:space keeps a leading or trailing space in the text from being dropped.
    return xml + "<w:r><w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r></w:p>";
}

// A table of one cell. In WordprocessingML a cell has to end with a paragraph, which is why the
// nested table in body_xml is followed by an empty p("").
std::string cell(std::string_view content)
{
    return "<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc>" +
           std::string(content) + "</w:tc></w:tr></w:tbl>";
}

std::string text_box_content(std::string_view text)
{
    return "<w:txbxContent>" + p(text) + "</w:txbxContent>";
}

// A DrawingML text box as Word writes it, with its VML copy as the fallback;
// the main part declares their namespaces where they are used.
std::string drawingml_text_box(std::string_view text)
{
    return "<w:p><w:r><mc:AlternateContent "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\"><mc:Choice Requires=\"wps\"><w:drawing>"
           "<wp:inline><wp:extent cx=\"1828800\" cy=\"457200\"/><wp:docPr id=\"1\" name=\"框1\"/>"
           "<a:graphic><a:graphicData "
           "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
           "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
           "<a:ext cx=\"1828800\" cy=\"457200\"/></a:xfrm><a:prstGeom prst=\"rect\"/></wps:spPr>"
           "<wps:txbx>" +
           text_box_content(text) +
           "</wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:inline>"
           "</w:drawing></mc:Choice><mc:Fallback><w:pict>"
           "<v:shape style=\"width:144pt;height:36pt\"><v:textbox>" +
           text_box_content(text) +
           "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>";
}

// The older form of a text box, standing alone with no DrawingML twin, so its text occurs once in
// the document where the other box's text occurs twice.
std::string vml_text_box(std::string_view text)
{
    return "<w:p><w:r><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:shape "
           "style=\"width:144pt;height:36pt\"><v:textbox>" +
           text_box_content(text) + "</v:textbox></v:shape></w:pict></w:r></w:p>";
}

// Block-level when placed between paragraphs. The fixture uses one in the body and one inside a
// cell, and the expected tallies count the latter as table text.
std::string content_control(std::string_view content)
{
    return "<w:sdt><w:sdtPr><w:alias w:val=\"控件\"/></w:sdtPr><w:sdtContent>" +
           std::string(content) + "</w:sdtContent></w:sdt>";
}

// The year in every kind of place a document keeps text, each once.
const std::string body_xml =
    p("正文 2023年") + cell(p("单元格 2023年")) + cell(cell(p("嵌套 2023年")) + p("")) +
    cell(content_control(p("单元格控件 2023年"))) + content_control(p("控件 2023年")) +
    drawingml_text_box("文本框 2023年") + vml_text_box("旧文本框 2023年") +
    "<w:p><w:r><w:t>注</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
    "<w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>"
    "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>评</w:t></w:r>"
    "<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r></w:p>"
    "<w:sectPr xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<w:headerReference w:type=\"default\" r:id=\"rIdS1\"/>"
    "<w:headerReference w:type=\"first\" r:id=\"rIdS2\"/>"
    "<w:footerReference w:type=\"default\" r:id=\"rIdS3\"/><w:titlePg/></w:sectPr>";

// The kind names the element at both ends, "footnote" or "endnote". The entry holds no w:t, so the
// notes parts still yield exactly one text with the year.
std::string separator(std::string_view kind)
{
    return "<w:" + std::string(kind) +
           " w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/>"
           "</w:r></w:p></w:" +
           std::string(kind) + ">";
}

// Based on "Normal", so a font set on "Normal" reaches header paragraphs by inheritance. The font
// test can then tell that apart from a font written into this style itself.
const std::string header_style =
    "<w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name w:val=\"header\"/>"
    "<w:basedOn w:val=\"Normal\"/></w:style>";

// Returns a fresh list on each call, so a test can damage one part without touching another test's
// copy. Each story holds the year once.
std::vector<StoryPart> stories()
{
    using testing::story_xml;
    return {
        {"header", "header1.xml", story_xml("hdr", p("页眉 2023年", "Header"))},
        {"header", "header2.xml", story_xml("hdr", p("首页页眉 2023年", "Header"))},
        {"footer", "footer1.xml", story_xml("ftr", p("页脚 2023年"))},
        {"footnotes", "footnotes.xml",
         story_xml("footnotes", separator("footnote") + "<w:footnote w:id=\"1\">" +
                                    p("脚注 2023年") + "</w:footnote>")},
        {"endnotes", "endnotes.xml",
         story_xml("endnotes", separator("endnote") + "<w:endnote w:id=\"1\">" + p("尾注 2023年") +
                                   "</w:endnote>")},
        {"comments", "comments.xml",
         story_xml("comments",
                   "<w:comment w:id=\"0\" w:author=\"审\">" + p("批注 2023年") + "</w:comment>")},
    };
}

// Must keep the order of stories(), as the tests use one index for both the name and the text read
// back.
const std::vector<std::string> story_names{"header1.xml",   "header2.xml",  "footer1.xml",
                                           "footnotes.xml", "endnotes.xml", "comments.xml"};

struct Outcome {
    std::string document;
    // Empty when the run failed before the parts were read, so a test has to assert `saved` before
    // it indexes this.
    std::vector<std::string> stories;  // in the order of story_names
    std::string styles;
    std::vector<std::string> log;
    bool saved = false;
};

// Writes the fixture, applies the steps, saves to a second file and reads the parts back from it,
// so the checks see what was stored and not the state in memory. An exception from opening,
// applying or saving becomes the last log line. Building the steps and preparing them stand
// outside the try, so an exception there leaves this function.
Outcome run_steps(const model::Json& steps, std::vector<StoryPart> parts = stories())
{
    testing::TempDir dir;
    std::string styles = testing::standard_styles_xml();
    // Puts the style just before the closing tag of the root. If that tag were not found, rfind
    // would give npos and insert would throw std::out_of_range.
    styles.insert(styles.rfind("</w:styles>"), header_style);
    testing::write_docx(dir / "in.docx", body_xml, styles, std::nullopt, parts);
    std::vector<model::Step> list;
    for (const model::Json& step : steps) {
        list.emplace_back(step);
    }
    PreparedSteps prepared(list);
    RecordingObserver observer;
    Outcome outcome;
    try {
        docx::Document doc = testing::open_document(dir / "in.docx");
        std::vector<StepResult> results;
        prepared.apply(doc, observer, results);
        doc.save(dir / "out.docx");
        // Set before the parts are read back, so it speaks for the save alone.
        outcome.saved = true;
        outcome.document = testing::read_part(dir / "out.docx", "word/document.xml");
        for (const StoryPart& part : parts) {
            // Reads by the names in `parts`, so the stories come back in the order the caller
            // passed them.
            outcome.stories.push_back(testing::read_part(dir / "out.docx", "word/" + part.name));
        }
        outcome.styles = testing::read_part(dir / "out.docx", "word/styles.xml");
    } catch (const std::exception& e) {
        observer.log(std::string("错误: ") + e.what());
    }
    outcome.log = observer.lines;
    return outcome;
}

// Whatever `find` matches is replaced by "2024年". A step without the "scope" member works on the
// body only.
model::Json replace_step(bool whole_document, std::string_view find = "2023年")
{
    model::Json step = {{"type", "regex_replace"},
                        {"rules", {{std::string(find), "2024年", ""}}},
                        {"name", "正则查找与替换"}};
    if (whole_document) {
        step["scope"] = "all";
    }
    return step;
}

// Every text that holds the year, in document order; the fixtures hold each
// in a run of its own.
std::vector<std::string> years(const std::string& xml)
{
    const XmlProbe probe(xml);
    std::vector<std::string> found;
    // The year is recognised by its last character and not by the number, so texts are found
    // whether or not they were replaced.
    const int count = static_cast<int>(probe.number("count(//w:t[contains(., '年')])"));
    for (int at = 1; at <= count; ++at) {
        // The brackets make the position count over the whole document. Without them [2] would
        // mean the second w:t within one run and find nothing here.
        found.push_back(probe.text("(//w:t[contains(., '年')])[" + std::to_string(at) + "]"));
    }
    return found;
}

// Compares whole lines, so the tallies in an expected line have to match to the digit, order and
// spacing included.
bool has_line(const Outcome& outcome, std::string_view line)
{
    return std::ranges::find(outcome.log, line) != outcome.log.end();
}

TEST(WholeDocumentScope, ReplaceReachesEveryPlaceAndKeepsBothFormsOfATextBoxAlike)
{
    struct Case {
        const char* name;
        bool whole_document;
        std::vector<std::string> document;
        // Only the year is compared for the stories, because the words before it differ from part
        // to part.
        std::string story_year;
    };
    const std::vector<Case> cases{
        {"body only",
         false,
         {"正文 2024年", "单元格 2023年", "嵌套 2023年", "单元格控件 2023年", "控件 2023年",
          "文本框 2023年", "文本框 2023年", "旧文本框 2023年"},
         "2023年"},
        {"whole document",
         true,
         {"正文 2024年", "单元格 2024年", "嵌套 2024年", "单元格控件 2024年", "控件 2024年",
          // The text box's own paragraph, as Word shows it, then its VML fallback.
          "文本框 2024年", "文本框 2024年", "旧文本框 2024年"},
         "2024年"},
    };
    // The same rule runs in both cases, so any difference in the result comes from the scope
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run_steps(model::Json::array({replace_step(c.whole_document)}));
        ASSERT_TRUE(outcome.saved) << ::testing::PrintToString(outcome.log);
        EXPECT_EQ(years(outcome.document), c.document);
        for (std::size_t at = 0; at < story_names.size(); ++at) {
            SCOPED_TRACE(story_names[at]);
            const std::vector<std::string> texts = years(outcome.stories[at]);
            // Guards the index below, and also shows that the replacement neither lost nor doubled
            // the text.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(c.story_year), std::string::npos) << texts[0];
        }
        // The three table paragraphs are the plain cell, the nested cell and the control inside a
        // cell. The text boxes count as 2 although three texts were left, because the VML fallback
        // is a copy of the first box. With the whole document in scope nothing is left alone and
        // the line must be absent.
        EXPECT_EQ(has_line(outcome,
                           "  -> 未处理正文以外的段落: 表格 3, 页眉页脚 3, 脚注尾注 2, "
                           "批注 1, 文本框 2, 内容控件 1"),
                  !c.whole_document)
            << ::testing::PrintToString(outcome.log);
    }
}

TEST(WholeDocumentScope, PartsNoMatchReachesStayAsTheyWere)
{
    // The pattern occurs only in header2.xml, where "首页页眉 2023年" becomes "2024年年". The other parts
    // must come through untouched.
    const Outcome outcome = run_steps(model::Json::array({replace_step(true, "首页页眉 2023")}));
    ASSERT_TRUE(outcome.saved);
    const std::vector<StoryPart> parts = stories();
    for (std::size_t at = 0; at < parts.size(); ++at) {
        SCOPED_TRACE(parts[at].name);
        // Compares the raw XML, so even a rewrite with the same meaning but other spacing or
        // quoting would fail. header2.xml is the one part that must differ.
        EXPECT_EQ(outcome.stories[at] == parts[at].xml, parts[at].name != "header2.xml");
    }
    // The body has no match either, and the main part must equal its input to the byte.
    EXPECT_EQ(outcome.document, testing::document_xml(body_xml));
    // Nothing outside the body was left alone that the rule would change.
    const Outcome body_only = run_steps(model::Json::array({replace_step(false, "正文")}));
    EXPECT_TRUE(std::ranges::none_of(body_only.log, [](const std::string& line) {
        return line.starts_with("  -> 未处理正文以外的段落");
    }));
}

TEST(WholeDocumentScope, StringStyleStylesTheMatchInEveryPlace)
{
    for (const bool whole_document : {false, true}) {
        SCOPED_TRACE(whole_document);
        // The pattern leaves out "年", so the match is just a piece of each run and has to be split
        // off before it can be coloured.
        model::Json step = {{"type", "regex_string_style"},
                            {"rules", {{"2023", "", "", "红色", true, false, false, "无", ""}}},
                            {"name", "正则匹配字符串样式"}};
        if (whole_document) {
            step["scope"] = "all";
        }
        const Outcome outcome = run_steps(model::Json::array({step}));
        ASSERT_TRUE(outcome.saved);
        // Counts runs that are red and hold "2023" as their text. A run coloured whole, "正文 2023年"
        // for instance, would not count, so this checks the split as well as the colour.
        const std::string red = "count(//w:r[w:rPr/w:color/@w:val='FF0000' and w:t='2023'])";
        // Body, cell, nested cell, two content controls, the text box in both
        // its forms and the VML text box.
        EXPECT_EQ(XmlProbe(outcome.document).number(red), whole_document ? 8 : 1);
        for (std::size_t at = 0; at < story_names.size(); ++at) {
            EXPECT_EQ(XmlProbe(outcome.stories[at]).number(red), whole_document ? 1 : 0)
                << story_names[at];
        }
        EXPECT_EQ(has_line(outcome,
                           "  -> 未处理正文以外的段落: 表格 3, 页眉页脚 3, 脚注尾注 2, "
                           "批注 1, 文本框 2, 内容控件 1"),
                  !whole_document);
    }
}

TEST(WholeDocumentScope, FontReachesEveryRunAndTheStylesOfHeadersAndNotes)
{
    for (const bool whole_document : {false, true}) {
        SCOPED_TRACE(whole_document);
        model::Json step = {{"type", "set_font"}, {"font", "黑体"}, {"name", "设置字体为 黑体"}};
        if (whole_document) {
            step["scope"] = "all";
        }
        const Outcome outcome = run_steps(model::Json::array({step}));
        ASSERT_TRUE(outcome.saved);
        // Counts runs with a text element that lack the font. The target is zero only when every
        // run was reached, and one missed cell or text box is enough to make it fail.
        const std::string without_font =
            "count(//w:r[w:t and not(w:rPr/w:rFonts/@w:eastAsia='黑体')])";
        EXPECT_EQ(XmlProbe(outcome.document).number(without_font) == 0, whole_document);
        for (std::size_t at = 0; at < story_names.size(); ++at) {
            EXPECT_EQ(XmlProbe(outcome.stories[at]).number(without_font) == 0, whole_document)
                << story_names[at];
        }
        const XmlProbe styles(outcome.styles);
        // "Normal" takes the font in either scope, so text outside the body may still inherit it
        // even when its runs are left alone.
        EXPECT_EQ(styles.text("//w:style[@w:styleId='Normal']/w:rPr/w:rFonts/@w:eastAsia"), "黑体");
        // With the body alone in scope "Header" must get no font of its own, which the empty
        // string stands for.
        EXPECT_EQ(styles.text("//w:style[@w:styleId='Header']/w:rPr/w:rFonts/@w:eastAsia"),
                  whole_document ? "黑体" : "");
        // Every paragraph with text outside the body would have taken the font.
        EXPECT_EQ(has_line(outcome,
                           "  -> 未处理正文以外的段落: 表格 3, 页眉页脚 3, 脚注尾注 2, "
                           "批注 1, 文本框 2, 内容控件 1"),
                  !whole_document)
            << ::testing::PrintToString(outcome.log);
    }
}

TEST(WholeDocumentScope, UnreadablePartFailsOnlyAStepThatReachesIt)
{
    std::vector<StoryPart> parts = stories();
    // Index 2 is footer1.xml. The tag is cut off, so the part cannot be parsed.
    parts[2].xml = "<w:ftr";
    const Outcome whole = run_steps(model::Json::array({replace_step(true)}), parts);
    EXPECT_FALSE(whole.saved);
    // Needed before back(), which must not be called on an empty log.
    ASSERT_FALSE(whole.log.empty());
    // The error has to name the part that failed. It is the last line because run_steps logs the
    // exception after anything the step logged.
    EXPECT_NE(whole.log.back().find("word/footer1.xml: XML 格式错误"), std::string::npos)
        << whole.log.back();
    // A step on the body succeeds with the same broken part. The tally drops from 3 to 2 for
    // headers and footers, since the unreadable footer contributes no paragraphs.
    const Outcome body_only = run_steps(model::Json::array({replace_step(false)}), parts);
    EXPECT_TRUE(body_only.saved) << ::testing::PrintToString(body_only.log);
    EXPECT_TRUE(has_line(body_only,
                         "  -> 未处理正文以外的段落: 表格 3, 页眉页脚 2, 脚注尾注 2, "
                         "批注 1, 文本框 2, 内容控件 1"));
}

TEST(WholeDocumentScope, AScopeOtherThanAllFailsTheStep)
{
    model::Json step = replace_step(false);
    step["scope"] = "tables";
    const Outcome outcome = run_steps(model::Json::array({step}));
    EXPECT_FALSE(outcome.saved);
    // The message quotes the rejected value. As a missing "scope" means the body, a misspelt one
    // must fail, or it would go unnoticed that the step reached less than was asked.
    EXPECT_EQ(outcome.log.back(), "错误: 步骤的成员 \"scope\" 只能是 \"all\": \"tables\"");
}

// Each story is walked once for its paragraphs, however many steps read
// them, reaching the body or the whole document; a step reads each
// paragraph's text once, and again only after it changed the paragraph.
TEST(WholeDocumentScope, EveryStepTypeReadsTheParagraphsOfOneWalkOfEachStory)
{
    testing::TempDir dir;
    testing::write_docx(dir / "in.docx", body_xml, testing::standard_styles_xml(), std::nullopt,
                        stories());
    // One document serves all the cases, so their order matters: the body text goes from 2023年 to
    // 2024年 to 2025年, and the rule for "记" needs the earlier step that wrote it.
    docx::Document doc = testing::open_document(dir / "in.docx");
    const std::size_t body = doc.paragraphs().body().size();
    // Asks for every story up front, with an unreadable part set to fail. The steps below must
    // reuse these walks and add none.
    const std::size_t all = doc.paragraphs().all(docx::Document::Unreadable::fail).size();
    std::size_t outside = 0;
    for (const docx::PlacedParagraph& placed :
         doc.paragraphs().all(docx::Document::Unreadable::fail)) {
        // Mirror paragraphs are not counted here, as a body step does not tally them, but `all` is
        // taken without that filter.
        outside += placed.place == docx::Place::body || placed.mirror ? 0 : 1;
    }
    // A step on the body reads the text of the paragraphs outside it for
    // its count of those left alone. Each replacing step changes one plain
    // paragraph, 正文, which its rewrite reads again; styling reads none
    // again.
    const struct {
        const char* step;
        // How many paragraph texts the step may read, given as a sum of the sizes above plus the
        // rereads its edits cause. The rule for 2024年 reads `all` + 1: by then just the body
        // paragraph says 2024年, so one paragraph is changed and read again.
        std::size_t texts;
    } cases[] = {
        {R"({"type": "heading_to_text", "name": "标题转正文"})", 0},
        {R"({"type": "remove_automatic_numbering", "name": "移除自动编号"})", 0},
        {R"({"type": "set_font", "font": "宋体", "name": "设置字体"})", outside},
        {R"({"type": "set_font", "font": "黑体", "scope": "all", "name": "设置字体"})", 0},
        // Every body paragraph is body text yet; a pattern reads each.
        {R"({"type": "paragraph_format", "alignment": "justify", "pattern": "2023",
             "name": "段落格式"})",
         body},
        {R"({"type": "paragraph_format", "alignment": "center", "name": "段落格式"})", 0},
        {R"({"type": "page_setup", "paper": "A4", "name": "页面设置"})", 0},
        {R"({"type": "regex_heading", "rules": [["^正文", 1, ""]], "name": "正则匹配标题"})", body},
        {R"({"type": "regex_replace", "rules": [["正文 2023年", "正文 2024年", ""]], "name": "替换"})",
         body + outside + 1},
        {R"({"type": "regex_replace", "rules": [["2024年", "2025年", ""]], "scope": "all",
             "name": "替换"})",
         all + 1},
        {R"({"type": "regex_filename", "rules": [["^in", "out", ""]], "name": "正则修改文件名"})",
         0},
        // 注 and 评, then 记, stand in paragraphs with a note reference and a comment,
        // edited in place: read once more, whole, to check the edit.
        {R"({"type": "regex_replace", "rules": [["注|评", "记", ""]], "name": "替换"})",
         body + outside + 2},
        {R"({"type": "regex_string_style",
             "rules": [["记", "", "", "", true, false, false, "无", ""]], "name": "样式"})",
         body + outside + 2},
        {R"({"type": "regex_string_style",
             "rules": [["2025", "", "", "红色", true, false, false, "无", ""]], "name": "样式"})",
         body + outside},
        {R"({"type": "regex_string_style",
             "rules": [["年", "", "", "", false, true, false, "无", ""]], "scope": "all",
             "name": "样式"})",
         all},
    };
    RecordingObserver observer;
    for (const auto& c : cases) {
        // texts_read() is a running total over the document's life, so each case is measured as a
        // difference.
        const std::size_t before = doc.paragraphs().texts_read();
        std::vector<StepResult> results;
        // Each step is prepared by itself and thrown away afterwards, so any reuse between cases
        // has to come from the document's own paragraph index.
        PreparedSteps({model::Step(model::Json::parse(c.step))}).apply(doc, observer, results);
        EXPECT_EQ(doc.paragraphs().texts_read() - before, c.texts) << c.step;
    }
    // One walk for the main document and one for each of the six stories, 7 in total, although
    // fifteen steps of differing scope have run.
    EXPECT_EQ(doc.paragraphs().walks(), 1 + story_names.size());
}

}  // namespace
}  // namespace vellumora::processing
