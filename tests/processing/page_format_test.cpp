/*
 * Checks that page setup and paragraph formats given as JSON members reach the document's XML as
 * the right values. Each applying test follows one path: step_of parses the members, a read
 * function turns them into settings or throws Error, and an apply function writes them inside the
 * callback of edit_document, whose returned parts XmlProbe then queries by XPath. Lengths come out
 * in twentieths of a point, so a millimetre is 1440 / 25.4, about 56.69 units.
 */
#include "processing/page_setup.h"
#include "processing/paragraph_format.h"

#include "document_edit.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

namespace vellumora::processing {
namespace {

using testing::edit_document;
using testing::paragraph;
using testing::XmlProbe;

const std::string body = "/w:document/w:body";

model::Step step_of(const char* members) { return model::Step(model::Json::parse(members)); }

TEST(PageSetup, EverySectionGetsPaperOrientationAndMargins)
{
    std::size_t sections = 0;
    // A section's properties sit in the last paragraph of that section, or at the end of the body
    // for the last one. The first section here has a size and no margins, the second margins and
    // no size, so both must be completed.
    const std::string two_sections =
        "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr></w:pPr></w:p>" +
        paragraph("正文") +
        "<w:sectPr><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
        "w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
        "<w:cols w:space=\"425\"/></w:sectPr>";
    const XmlProbe probe(edit_document(two_sections, [&](docx::Document& doc) {
                             sections = apply_page_setup(
                                 doc, read_page_setup(step_of(
                                          R"({"paper": "A4", "orientation": "landscape",
                                              "top_mm": 37, "bottom_mm": 35, "left_mm": 28,
                                              "right_mm": 26, "footer_mm": "7.5"})")));
                         }).document);
    EXPECT_EQ(sections, 2u);
    for (const std::string& section : {body + "/w:p/w:pPr/w:sectPr", body + "/w:sectPr"}) {
        // A4 is 210 × 297 mm, or 11906 × 16838; landscape puts the longer side in the width as
        // well as setting the orient attribute.
        EXPECT_EQ(probe.text(section + "/w:pgSz/@w:w"), "16838") << section;
        EXPECT_EQ(probe.text(section + "/w:pgSz/@w:h"), "11906") << section;
        EXPECT_EQ(probe.text(section + "/w:pgSz/@w:orient"), "landscape") << section;
        // 37 mm × 1440 / 25.4 is 2097.6, rounded to 2098.
        EXPECT_EQ(probe.text(section + "/w:pgMar/@w:top"), "2098") << section;
        EXPECT_EQ(probe.text(section + "/w:pgMar/@w:bottom"), "1984") << section;
        EXPECT_EQ(probe.text(section + "/w:pgMar/@w:left"), "1587") << section;
        EXPECT_EQ(probe.text(section + "/w:pgMar/@w:right"), "1474") << section;
        // No header distance was given. The second section keeps its own 851, and the first, which
        // had no margins, gets the same number filled in, as it does the gutter of 0.
        EXPECT_EQ(probe.text(section + "/w:pgMar/@w:header"), "851") << section;
        // The footer was given as the text "7.5", which is read as a number: 425.2, rounded to
        // 425.
        EXPECT_EQ(probe.text(section + "/w:pgMar/@w:footer"), "425") << section;
        EXPECT_EQ(probe.text(section + "/w:pgMar/@w:gutter"), "0") << section;
    }
    // In the schema's order: the new size before the margins.
    EXPECT_TRUE(probe.exists(body + "/w:sectPr/*[1][self::w:pgSz]"));
    EXPECT_TRUE(probe.exists(body + "/w:sectPr/*[2][self::w:pgMar]"));
}

TEST(PageSetup, ADocumentWithoutSectionsGetsOneAndOrientationAloneTurnsThePage)
{
    const XmlProbe probe(edit_document(paragraph("正文"), [&](docx::Document& doc) {
                             EXPECT_EQ(apply_page_setup(doc, read_page_setup(step_of(
                                                                 R"({"orientation": "landscape"})"))),
                                       1u);
                         }).document);
    EXPECT_EQ(probe.text(body + "/w:sectPr/w:pgSz/@w:w"), "16838");
    EXPECT_EQ(probe.text(body + "/w:sectPr/w:pgSz/@w:h"), "11906");
    // Without a margin member no margin element is made, although the page size is filled in as
    // A4.
    EXPECT_FALSE(probe.exists(body + "/w:sectPr/w:pgMar"));

    const XmlProbe custom(edit_document(paragraph("正文"), [&](docx::Document& doc) {
                              apply_page_setup(doc, read_page_setup(step_of(
                                                        R"({"paper": "260×184", "top_mm": 20})")));
                          }).document);
    // Of 260 × 184 mm the shorter side ends up as the width: 184 mm is 10431.496, rounded to
    // 10431.
    EXPECT_EQ(custom.text(body + "/w:sectPr/w:pgSz/@w:w"), "10431");
    EXPECT_EQ(custom.text(body + "/w:sectPr/w:pgSz/@w:h"), "14740");
    EXPECT_EQ(custom.text(body + "/w:sectPr/w:pgMar/@w:top"), "1134");
    // One given margin is enough to create the element, and the sides not named are filled in, the
    // left one with 1800.
    EXPECT_EQ(custom.text(body + "/w:sectPr/w:pgMar/@w:left"), "1800");
}

TEST(PageSetup, RefusesMembersItCannotUse)
{
    // Numbers may come as text, but "abc" is not one. A null member is refused and not taken as
    // absent, and sizes such as 5 × 5 or a 600 mm footer fail on reading, before a document is
    // involved.
    for (const char* members :
         {R"({"paper": "A5"})", R"({"paper": "5×5"})", R"({"paper": 4})",
          R"({"orientation": "up"})", R"({"top_mm": -1})", R"({"left_mm": "abc"})",
          R"({"footer_mm": 600})", R"({"header_mm": null})"}) {
        EXPECT_THROW(read_page_setup(step_of(members)), Error) << members;
    }
}

// BodyText is based on Normal and so inherits what is written there; Caption is based on nothing,
// which puts it outside that family.
std::string styles_with_body_text()
{
    std::string styles = testing::standard_styles_xml();
    styles.insert(styles.find("</w:styles>"),
                  "<w:style w:type=\"paragraph\" w:styleId=\"BodyText\"><w:name w:val=\"Body Text\"/>"
                  "<w:basedOn w:val=\"Normal\"/></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Caption\"><w:name w:val=\"caption\"/>"
                  "</w:style>");
    return styles;
}

// Gives the paragraph its own spacing, indents and alignment, which would hide those of its style.
// The left indent of 100 has no counterpart in official_format, so it shows whether the removal is
// selective.
std::string formatted_paragraph(std::string_view text, std::string_view style,
                                std::string_view alignment = "left")
{
    return "<w:p><w:pPr><w:pStyle w:val=\"" + std::string(style) +
           "\"/><w:spacing w:before=\"100\" w:line=\"240\" w:lineRule=\"auto\"/>"
           "<w:ind w:left=\"100\" w:hanging=\"420\"/><w:jc w:val=\"" + std::string(alignment) +
           "\"/></w:pPr><w:r><w:t>" +
           std::string(text) + "</w:t></w:r></w:p>";
}

constexpr const char* official_format =
    R"({"alignment": "justify", "first_line_chars": 2,
        "line_spacing": {"rule": "exactly", "value": 28},
        "space_before": {"unit": "lines", "value": 0.5},
        "space_after": {"unit": "points", "value": 0}})";

TEST(ParagraphFormat, NormalTakesTheFormatAndBodyTextLosesTheSameDirectProperties)
{
    std::size_t formatted = 0;
    // The order fixes the indices used below: 1 and 2 are body text, 3 to 5 a heading, a title and
    // a caption, 6 and 7 body text set right and centred.
    const std::string paragraphs =
        formatted_paragraph("正文", "Normal") + formatted_paragraph("正文二", "BodyText") +
        formatted_paragraph("标题", "Heading1", "right") +
        formatted_paragraph("题目", "Title", "right") + formatted_paragraph("图 1", "Caption", "right") +
        formatted_paragraph("落款", "Normal", "right") + formatted_paragraph("文号", "Normal", "center");
    const auto parts = edit_document(
        paragraphs,
        [&](docx::Document& doc) {
            formatted = apply_paragraph_format(doc, read_paragraph_format(step_of(official_format)));
        },
        styles_with_body_text());
    // Paragraphs 1, 2, 6 and 7.
    EXPECT_EQ(formatted, 4u);

    const XmlProbe styles(parts.styles);
    const std::string normal = "/w:styles/w:style[@w:styleId='Normal']/w:pPr";
    EXPECT_EQ(styles.text(normal + "/w:jc/@w:val"), "both");
    // Two characters of the default 10.5 points, as Word writes them.
    EXPECT_EQ(styles.text(normal + "/w:ind/@w:firstLineChars"), "200");
    EXPECT_EQ(styles.text(normal + "/w:ind/@w:firstLine"), "420");
    // 28 points × 20.
    EXPECT_EQ(styles.text(normal + "/w:spacing/@w:line"), "560");
    EXPECT_EQ(styles.text(normal + "/w:spacing/@w:lineRule"), "exact");
    // Half a line is 50 hundredths, and also 0.5 × 240 = 120 twentieths of a point in the
    // attribute below.
    EXPECT_EQ(styles.text(normal + "/w:spacing/@w:beforeLines"), "50");
    EXPECT_EQ(styles.text(normal + "/w:spacing/@w:before"), "120");
    EXPECT_EQ(styles.text(normal + "/w:spacing/@w:after"), "0");
    EXPECT_TRUE(styles.exists(normal + "/*[1][self::w:spacing]"));

    const XmlProbe document(parts.document);
    for (int p : {1, 2}) {
        const std::string properties = body + "/w:p[" + std::to_string(p) + "]/w:pPr";
        EXPECT_FALSE(document.exists(properties + "/w:jc")) << p;
        EXPECT_FALSE(document.exists(properties + "/w:spacing")) << p;
        EXPECT_EQ(document.text(properties + "/w:ind/@w:left"), "100") << p;
        // A hanging indent left on the paragraph would win over the first-line indent now set in
        // the style.
        EXPECT_FALSE(document.exists(properties + "/w:ind/@w:hanging")) << p;
    }
    // Headings, titles and styles outside Normal's family keep their own.
    for (int p : {3, 4, 5}) {
        const std::string properties = body + "/w:p[" + std::to_string(p) + "]/w:pPr";
        EXPECT_EQ(document.text(properties + "/w:jc/@w:val"), "right") << p;
        EXPECT_EQ(document.text(properties + "/w:ind/@w:hanging"), "420") << p;
    }
    // Body text centred or set right keeps its place and takes the rest.
    for (const auto& [p, alignment] : {std::pair{6, "right"}, std::pair{7, "center"}}) {
        const std::string properties = body + "/w:p[" + std::to_string(p) + "]/w:pPr";
        EXPECT_EQ(document.text(properties + "/w:jc/@w:val"), alignment) << p;
        EXPECT_FALSE(document.exists(properties + "/w:spacing")) << p;
        EXPECT_FALSE(document.exists(properties + "/w:ind/@w:hanging")) << p;
    }
}

TEST(ParagraphFormat, APatternGivesTheFormatDirectlyToTheParagraphsItFinds)
{
    std::size_t formatted = 0;
    const auto parts = edit_document(
        paragraph("附件：清单") + paragraph("正文") + paragraph("附件标题", "Heading1"),
        [&](docx::Document& doc) {
            formatted = apply_paragraph_format(
                doc, read_paragraph_format(step_of(
                         R"({"alignment": "center", "line_spacing": {"rule": "one_and_half"},
                             "pattern": "^附件"})")));
        });
    // Paragraph 3 begins with 附件 too, but its heading style keeps it out of the count.
    EXPECT_EQ(formatted, 1u);
    const XmlProbe document(parts.document);
    EXPECT_EQ(document.text(body + "/w:p[1]/w:pPr/w:jc/@w:val"), "center");
    // One and a half lines of 240.
    EXPECT_EQ(document.text(body + "/w:p[1]/w:pPr/w:spacing/@w:line"), "360");
    EXPECT_FALSE(document.exists(body + "/w:p[2]/w:pPr"));
    EXPECT_FALSE(document.exists(body + "/w:p[3]/w:pPr/w:jc"));
    // With a pattern the format is written to the paragraphs found; if Normal took it as well,
    // paragraph 2 would change through its style.
    EXPECT_FALSE(XmlProbe(parts.styles).exists("/w:styles/w:style[@w:styleId='Normal']/w:pPr"));
}

TEST(ParagraphFormat, RefusesMembersItCannotUse)
{
    // An exact spacing fails without its value, a multiple of 0 is refused, and the unclosed "[附件"
    // shows that the pattern is checked on reading, not at its first use.
    for (const char* members :
         {R"({"alignment": "middle"})", R"({"first_line_chars": -2})",
          R"({"line_spacing": "double"})", R"({"line_spacing": {"rule": "triple"}})",
          R"({"line_spacing": {"rule": "exactly"}})", R"({"line_spacing": {"rule": "multiple", "value": 0}})",
          R"({"space_before": {"unit": "cm", "value": 1}})", R"({"space_after": {"unit": "lines"}})",
          R"({"pattern": "[附件"})", R"({"pattern": 3})", R"({"scope": "tables"})"}) {
        EXPECT_THROW(read_paragraph_format(step_of(members)), Error) << members;
    }
}

}  // namespace
}  // namespace vellumora::processing
