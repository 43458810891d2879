/*
 * Checks the first shipped preset by running its steps over small documents built from XML
 * strings. One test puts the step list through check_step_list, one applies a single regex_replace
 * step to a table of punctuation cases, and one applies the full list and probes the resulting
 * parts with XPath. Steps go through run_steps, which applies them in list order to one open
 * document, so a later step works on what an earlier one left. In the table test a result belongs
 * to its case by position alone.
 */
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "model/presets.h"
#include "model/step_types.h"
#include "processing/step_check.h"
#include "processing/step_operations.h"

#include "document_edit.h"
#include "recording_observer.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumora::processing {
namespace {

using model::Step;
using testing::XmlProbe;

// front() needs at least one shipped preset. The preset under test is chosen by its place in the
// list, so a preset put before it would become the one these tests run.
const model::Preset& official() { return model::shipped_presets().front(); }

std::string escaped(std::string_view text)
{
    // Works byte by byte, which holds for UTF-8 because the bytes of a multi-byte character are
    // all 0x80 or above and cannot be taken for an ampersand or a less-than sign. Other characters
    // may stand as they are in element text.
    std::string xml;
    for (const char c : text) {
        xml += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
    }
    return xml;
}

// Runs `steps` of the shipped preset, made ready as a run makes them, over
// the document.
void run_steps(docx::Document& doc, const std::vector<Step>& steps)
{
    // One observer serves all the steps. Its log is dropped on return, so the callers judge a run
    // by the document alone.
    testing::RecordingObserver observer;
    for (const Step& step : steps) {
        // The step's type must be one that find_step_type knows, since the result is dereferenced.
        // An operation that tests false is not called, and that step leaves the document as it is.
        if (const Operation operation = prepare_operation(*model::find_step_type(step), step)) {
            operation(doc, observer);
        }
    }
}

// Gives one string per body paragraph, in body order, so the index of a string is the index of its
// paragraph.
std::vector<std::string> body_texts(docx::Document& doc)
{
    std::vector<std::string> texts;
    for (docx::Paragraph& paragraph : doc.paragraphs().body()) {
        texts.push_back(docx::VisibleText(paragraph).text());
    }
    return texts;
}

TEST(OfficialPreset, IsAStepListTheProgramAccepts)
{
    ASSERT_NE(model::find_preset("公文格式 (GB/T 9704-2012)"), nullptr);
    // The name has to match in full: the same name without its bracketed standard number finds no
    // preset.
    EXPECT_EQ(model::find_preset("公文格式"), nullptr);
    const auto fault = check_step_list(official().steps);
    // The message is evaluated only when the expectation fails, which is when there is a fault to
    // dereference.
    EXPECT_FALSE(fault) << fault->line();
}

struct PunctuationCase {
    const char* before;
    const char* after;  // nullptr: unchanged
};

// Punctuation beside Chinese characters becomes full-width; numbers, times,
// dates, addresses, file names and Latin text keep theirs.
const PunctuationCase punctuation_cases[] = {
    // between Chinese characters
    {"你好,世界", "你好，世界"},
    {"你好, 世界", "你好，世界"},
    {"中文 , English", "中文，English"},
    {"注意;以下各项", "注意；以下各项"},
    {"说明:如下", "说明：如下"},
    {"是什么?", "是什么？"},
    {"真的吗?!", "真的吗？！"},
    {"太好了!", "太好了！"},
    {"第一句.第二句.", "第一句。第二句。"},
    {"等等...", "等等……"},
    {"等等…", "等等……"},
    {"（见附件）.", "（见附件）。"},
    // brackets and quotes
    {"见附件(一)", "见附件（一）"},
    {"附件(2)", "附件（2）"},
    {"Python (3.8) 版本", "Python（3.8）版本"},
    {"他说:\"你好\"", "他说：“你好”"},
    {"这是'重点'内容", "这是‘重点’内容"},
    {"函数f(x)的值", nullptr},
    {"面积为(a+b)×2", nullptr},
    {"他说\"hello\"", nullptr},
    {"It's a 'test' of 中文", nullptr},
    // numbers, times, dates
    {"共1,000元", nullptr},
    {"共1,000元,其中", "共1,000元，其中"},
    {"第1,2,3条", nullptr},
    {"圆周率约为3.14", nullptr},
    {"版本号为1.2.3", nullptr},
    {"会议于12:30开始", nullptr},
    {"下午3:30在101室", nullptr},
    {"比分为3:2", nullptr},
    {"时间:12:30", "时间：12:30"},
    {"日期:2024.01.05", "日期：2024.01.05"},
    // addresses, file names, Latin text
    {"网址:https://www.example.com/a.html", "网址：https://www.example.com/a.html"},
    {"请访问 https://example.com/path?q=1,2 查看", nullptr},
    {"邮箱:zhang.san@example.com", "邮箱：zhang.san@example.com"},
    {"请发邮件至 li@example.cn.", nullptr},
    {"见附件报告.docx", nullptr},
    {"文件名为 report_2024.docx。", nullptr},
    {"路径C:\\Users\\文档", nullptr},
    {"Tel: 010-12345678", nullptr},
    {"Hello, world. How are you?", nullptr},
    {"Word 2016,Excel 2019", nullptr},
    // at the paragraph's start and end
    {",开头", "，开头"},
    {"(1)总体要求", "（1）总体要求"},
    {"1.总则", nullptr},
    {"结束.", "结束。"},
    {"最后一句 .", "最后一句。"},
    {"已是全角，不变。", nullptr},
};

TEST(OfficialPreset, PunctuationRules)
{
    // All the cases share one document, one paragraph each, so the file is written and opened once
    // and case i ends up as paragraph i.
    std::string body;
    for (const PunctuationCase& c : punctuation_cases) {
        body += testing::paragraph(escaped(c.before));
    }
    testing::TempDir dir;
    testing::write_docx(dir / "in.docx", body);
    docx::Document doc = testing::open_document(dir / "in.docx");
    // Takes the first step whose type is regex_replace. A step of that type placed earlier in the
    // preset would be tested in place of the punctuation rules.
    const auto punctuation = std::ranges::find(official().steps, "regex_replace", &Step::type);
    ASSERT_NE(punctuation, official().steps.end());
    run_steps(doc, {*punctuation});
    const std::vector<std::string> once = body_texts(doc);
    // Has to stop the test on a mismatch: the loop below indexes the table with positions from the
    // result, and one paragraph too many or too few would compare results with the wrong cases.
    ASSERT_EQ(once.size(), std::size(punctuation_cases));
    for (std::size_t i = 0; i < once.size(); ++i) {
        const PunctuationCase& c = punctuation_cases[i];
        EXPECT_EQ(once[i], c.after != nullptr ? c.after : c.before) << c.before;
    }
    // Their own output is left as it is: a second run changes nothing.
    run_steps(doc, {*punctuation});
    // A rule whose output matches its own pattern would show here. The case with a single "…"
    // becomes "……" in the first run, and the second must not lengthen it again.
    EXPECT_EQ(body_texts(doc), once);
}

// The steps work together: the size the font step gives "Normal" is what
// the indent is measured in, the string styles give the title and the upper
// heading levels their fonts over it, and the page gets its margins.
TEST(OfficialPreset, FormatsAnOfficialDocument)
{
    // The last paragraph carries direct bold and a size of 21 half-points, so the test also shows
    // that run formatting already present gives way to the preset. The page starts as 12240 by
    // 15840 twips, which is US Letter, so the A4 size checked below can only come from a step.
    const std::string body =
        testing::paragraph("关于加强安全生产工作的通知") +
        testing::paragraph("一、总体要求") + testing::paragraph("(一)工作目标") +
        testing::paragraph("1.基本原则") + testing::paragraph("正文 2026 年,共 3.5 万元.", {},
                                                              "<w:b/><w:sz w:val=\"21\"/>") +
        "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>";
    const testing::EditedParts parts =
        testing::edit_document(body, [](docx::Document& doc) { run_steps(doc, official().steps); });
    const XmlProbe document(parts.document);
    const XmlProbe styles(parts.styles);
    const std::string p = "/w:document/w:body/w:p";
    // The comma after "年" and the final stop turn full-width, while the point in 3.5 and the
    // spaces around the numbers stay.
    EXPECT_EQ(document.text(p + "[5]"), "正文 2026 年，共 3.5 万元。");

    const std::string normal = "//w:style[@w:styleId='Normal']";
    // w:sz counts half-points, so 32 is 16 pt. The exact line pitch of 560 below is in twentieths
    // of a point, which is 28 pt.
    EXPECT_EQ(styles.text(normal + "/w:rPr/w:sz/@w:val"), "32");
    EXPECT_EQ(styles.text(normal + "/w:rPr/w:rFonts/@w:eastAsia"), "仿宋");
    EXPECT_EQ(styles.text(normal + "/w:rPr/w:rFonts/@w:ascii"), "Times New Roman");
    EXPECT_EQ(styles.text(normal + "/w:pPr/w:spacing/@w:line"), "560");
    EXPECT_EQ(styles.text(normal + "/w:pPr/w:spacing/@w:lineRule"), "exact");
    EXPECT_EQ(styles.text(normal + "/w:pPr/w:ind/@w:firstLineChars"), "200");
    // Two characters of 16 pt at 20 twips to the point: 2 * 16 * 20 = 640. A change to the size of
    // "Normal" has to change this value with it, while the 200 hundredths of a character above
    // stay.
    EXPECT_EQ(styles.text(normal + "/w:pPr/w:ind/@w:firstLine"), "640");

    struct Styled {
        int paragraph;
        const char* style;
        const char* east_asian_font;
        const char* size;
    };
    for (const Styled& s : {Styled{1, "", "宋体", "44"}, Styled{2, "Heading1", "黑体", "32"},
                            Styled{3, "Heading2", "楷体", "32"}, Styled{4, "Heading3", "仿宋", "32"},
                            Styled{5, "", "仿宋", "32"}}) {
        // XPath positions start at 1, as do the paragraph numbers in the table.
        const std::string at = p + "[" + std::to_string(s.paragraph) + "]";
        EXPECT_EQ(document.text(at + "/w:pPr/w:pStyle/@w:val"), s.style) << at;
        EXPECT_EQ(document.text(at + "/w:r[1]/w:rPr/w:rFonts/@w:eastAsia"), s.east_asian_font)
            << at;
        EXPECT_EQ(document.text(at + "/w:r[1]/w:rPr/w:sz/@w:val"), s.size) << at;
    }
    EXPECT_EQ(document.text(p + "[1]/w:pPr/w:jc/@w:val"), "center");
    // The title needs its own zero, or it would inherit the 640 twips of "Normal" and sit off
    // centre.
    EXPECT_EQ(document.text(p + "[1]/w:pPr/w:ind/@w:firstLine"), "0");

    const std::string section = "/w:document/w:body/w:sectPr";
    EXPECT_EQ(document.text(section + "/w:pgSz/@w:w"), "11906");
    EXPECT_EQ(document.text(section + "/w:pgSz/@w:h"), "16838");
    // Margins in twips, 1440 to the inch: 2098, 1984, 1587 and 1474 are 37, 35, 28 and 26 mm after
    // rounding.
    for (const auto& [side, twips] : {std::pair{"top", "2098"}, std::pair{"bottom", "1984"},
                                      std::pair{"left", "1587"}, std::pair{"right", "1474"}}) {
        EXPECT_EQ(document.text(section + "/w:pgMar/@w:" + side), twips) << side;
    }
}

}  // namespace
}  // namespace vellumora::processing
