/*
 * Drives the step that turns automatic list numbers into ordinary text, end to end on .docx files
 * written for the purpose. Small builders concatenate the numbering definitions and paragraphs.
 * convert() writes them to a file, removes the numbering, runs an optional later step on the same
 * open document, saves, and reads the result back as visible texts and raw XML. Tests compare the
 * texts to check labels and counting, and query the XML by XPath for indents, tab stops, fonts and
 * fields. Each conversion has its own directory and documents, so no state passes from one to the
 * next.
 */
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "processing/paragraph_steps.h"
#include "processing/string_style.h"

#include "recording_observer.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vellumora::processing {
namespace {

using testing::TempDir;
using testing::XmlProbe;

// Like the builders below, this only concatenates and escapes nothing, so arguments must already
// be valid XML text. That also lets a test pass damaged definitions on purpose. The declaration
// names UTF-8 because some level texts hold Chinese characters.
std::string numbering_part(std::string_view content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:numbering xmlns:w=\"" +
           std::string(testing::wml_namespace) + "\">" + std::string(content) + "</w:numbering>";
}

// A list level; `extra` follows w:lvlText (w:suff, w:isLgl, w:pPr, w:rPr...).
std::string level(int ilvl, std::string_view format, std::string_view text,
                  std::string_view extra = {}, int start = 1)
{
    // Placeholders in `text` count from one while ilvl counts from zero: the number of the level
    // at ilvl 0 is written %1, so a level shows its own number with %(ilvl + 1), as in "(%4)" for
    // ilvl 3.
    return "<w:lvl w:ilvl=\"" + std::to_string(ilvl) + "\"><w:start w:val=\"" +
           std::to_string(start) + "\"/><w:numFmt w:val=\"" + std::string(format) +
           "\"/><w:lvlText w:val=\"" + std::string(text) + "\"/>" + std::string(extra) + "</w:lvl>";
}

// `levels` goes in unchanged, so it can also carry w:styleLink or w:numStyleLink, with or without
// levels beside them.
std::string abstract_num(int id, std::string_view levels)
{
    return "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) + "\">" + std::string(levels) +
           "</w:abstractNum>";
}

// A list that paragraphs name by `id`. Several lists may point at one `abstract_id`, which is how
// the tests get lists with shared counters; `overrides` takes w:lvlOverride elements that apply to
// this list alone.
std::string num(int id, int abstract_id, std::string_view overrides = {})
{
    return "<w:num w:numId=\"" + std::to_string(id) + "\"><w:abstractNumId w:val=\"" +
           std::to_string(abstract_id) + "\"/>" + std::string(overrides) + "</w:num>";
}

// A paragraph numbered directly; `properties` follow w:numPr inside w:pPr.
std::string item(std::string_view text, int num_id, int ilvl = 0, std::string_view properties = {})
{
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(ilvl) +
           "\"/><w:numId w:val=\"" + std::to_string(num_id) + "\"/></w:numPr>" +
           std::string(properties) + "</w:pPr><w:r><w:t>" + std::string(text) +
           "</w:t></w:r></w:p>";
}

// A paragraph with no w:numPr of its own, so a label can only reach it through `style` or a style
// that one is based on.
std::string styled(std::string_view text, std::string_view style)
{
    return "<w:p><w:pPr><w:pStyle w:val=\"" + std::string(style) + "\"/></w:pPr><w:r><w:t>" +
           std::string(text) + "</w:t></w:r></w:p>";
}

// `cell` may itself contain another table, which puts a paragraph two tables deep.
std::string table_of(std::string_view cell)
{
    return "<w:tbl><w:tr><w:tc>" + std::string(cell) + "</w:tc></w:tr></w:tbl>";
}

// Both members are read from the saved file, so they also cover what saving does. A w:sym bullet
// adds nothing to `texts`, where such an item shows only its tab, so checks on glyphs, fonts,
// indents and tab stops have to use `document`.
struct Converted {
    std::vector<std::string> texts;  // of the main story's paragraphs, in order
    std::string document;            // the saved main part
};

// Removes the numbering, then runs `then` (a later step of the same run) on
// the open document.
Converted convert(std::string_view body, const std::optional<std::string>& numbering,
                  const std::string& styles = testing::standard_styles_xml(),
                  const std::function<void(docx::Document&)>& then = {})
{
    // Declared first and therefore destroyed last, after every document opened from a file in it.
    TempDir dir;
    testing::write_docx(dir / "in.docx", body, styles, numbering);
    {
        // The inner block ends this document's life before the output is opened again below.
        docx::Document doc = testing::open_document(dir / "in.docx");
        remove_automatic_numbering(doc);
        // The default argument is an empty std::function, which tests false here; calling it would
        // throw std::bad_function_call.
        if (then) {
            then(doc);
        }
        doc.save(dir / "out.docx");
    }
    Converted converted;
    // Reading the texts from a freshly opened copy shows what a later reader of the file gets, not
    // what the first document still holds in memory.
    docx::Document out = testing::open_document(dir / "out.docx");
    for (const docx::Paragraph& paragraph : out.paragraphs().main_story()) {
        converted.texts.push_back(docx::VisibleText(paragraph).text());
    }
    // The part's raw text, not a reserialized tree, so that a test can demand an exact match with
    // its input.
    converted.document = testing::read_part(dir / "out.docx", "word/document.xml");
    return converted;
}

using Texts = std::vector<std::string>;

TEST(RemoveAutomaticNumbering, MultiLevelListCountsAsWordShowsIt)
{
    // Level 2 restarts after level 1 by default; level 4 never restarts. A
    // level skipped since its restart shows its start value.
    const std::string numbering = numbering_part(
        abstract_num(0, level(0, "decimal", "%1.") +
                            level(1, "decimal", "%1.%2", "<w:suff w:val=\"space\"/>") +
                            level(2, "lowerLetter", "%1.%2.%3", "<w:suff w:val=\"nothing\"/>") +
                            level(3, "decimal", "(%4)", "<w:lvlRestart w:val=\"0\"/>")) +
        num(1, 0));
    // Items sit in the body, in a table cell, in a table nested in that cell and in a content
    // control. One list runs through all of them, so the counters have to follow document order
    // across these containers.
    const std::string body = item("A", 1, 0) + item("B", 1, 1) +
                             table_of(item("C", 1, 1) + table_of(item("D", 1, 2))) +
                             "<w:p><w:r><w:t>plain</w:t></w:r></w:p>" + "<w:sdt><w:sdtContent>" +
                             item("E", 1, 0) + "</w:sdtContent></w:sdt>" + item("F", 1, 2) +
                             item("G", 1, 3) + item("H", 1, 0) + item("I", 1, 3);
    EXPECT_EQ(convert(body, numbering).texts,
              (Texts{"1.\tA", "1.1 B", "1.2 C", "1.2.aD", "plain", "2.\tE", "2.1.aF", "(1)\tG",
                     "3.\tH", "(2)\tI"}));
}

TEST(RemoveAutomaticNumbering, ListsOfOneDefinitionShareCountersUnlessOverridden)
{
    // Three lists on one definition: list 1 as it stands, list 2 with only a new start value, and
    // list 3 with the whole level replaced.
    const std::string numbering = numbering_part(
        abstract_num(0, level(0, "decimal", "%1.")) + num(1, 0) +
        num(2, 0, "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"5\"/></w:lvlOverride>") +
        num(3, 0,
            "<w:lvlOverride w:ilvl=\"0\">" + level(0, "upperRoman", "%1)", {}, 1) +
                "</w:lvlOverride>"));
    const std::string body =
        item("a", 1) + item("b", 1) + item("c", 2) + item("d", 1) + item("e", 2) + item("f", 3);
    EXPECT_EQ(convert(body, numbering).texts,
              (Texts{"1.\ta", "2.\tb", "5.\tc", "6.\td", "7.\te", "I)\tf"}));
}

TEST(RemoveAutomaticNumbering, LegalNumberingShowsEveryLevelInDecimal)
{
    const std::string numbering =
        numbering_part(abstract_num(0, level(0, "upperRoman", "Article %1") +
                                           level(1, "lowerLetter", "%1.%2", "<w:isLgl/>")) +
                       num(1, 0));
    // Without w:isLgl the second label would read "I.a". The flag turns each number in that
    // level's label into decimal, the inherited %1 included, but leaves the label of level 1
    // itself as "Article I".
    EXPECT_EQ(convert(item("a", 1, 0) + item("b", 1, 1), numbering).texts,
              (Texts{"Article I\ta", "1.1\tb"}));
}

TEST(RemoveAutomaticNumbering, NumberingFromStylesAndStyleLinks)
{
    // ListHeading numbers through its style, Derived inherits it, and list 3
    // takes its levels from the numbering style that list 2 defines.
    const std::string styles = [] {
        std::string xml = testing::standard_styles_xml();
        // New styles have to go inside the root element, hence the search for its closing tag. If
        // that tag were not found, rfind would give npos and insert would throw std::out_of_range.
        xml.insert(xml.rfind("</w:styles>"),
                   "<w:style w:type=\"paragraph\" w:styleId=\"ListHeading\">"
                   "<w:name w:val=\"List Heading\"/><w:pPr><w:numPr><w:numId w:val=\"1\"/>"
                   "</w:numPr><w:ind w:left=\"100\"/></w:pPr></w:style>"
                   "<w:style w:type=\"paragraph\" w:styleId=\"Derived\"><w:name w:val=\"Derived\"/>"
                   "<w:basedOn w:val=\"ListHeading\"/></w:style>"
                   "<w:style w:type=\"numbering\" w:styleId=\"Outline\"><w:name w:val=\"Outline\"/>"
                   "<w:pPr><w:numPr><w:numId w:val=\"2\"/></w:numPr></w:pPr></w:style>");
        return xml;
    }();
    // List 3 uses definition 2, which has no levels, only a link to the style Outline. That style
    // names list 2, which uses definition 1, where the level "§%1" stands. Both the style and the
    // chain of ids must resolve for list 3 to get a label.
    const std::string numbering = numbering_part(
        abstract_num(0, level(0, "chineseCounting", "第%1章",
                              "<w:pPr><w:ind w:left=\"720\" w:hanging=\"720\"/></w:pPr>")) +
        abstract_num(1, "<w:styleLink w:val=\"Outline\"/>" + level(0, "decimal", "§%1")) +
        abstract_num(2, "<w:numStyleLink w:val=\"Outline\"/>") + num(1, 0) + num(2, 1) + num(3, 2));
    // The third paragraph has the numbered style but states numId 0, which switches numbering off.
    // It must get no label and must not advance the counter.
    const std::string body = styled("总则", "ListHeading") + styled("分则", "Derived") +
                             "<w:p><w:pPr><w:pStyle w:val=\"ListHeading\"/><w:numPr>"
                             "<w:numId w:val=\"0\"/></w:numPr></w:pPr></w:p>" +
                             item("linked", 3) + item("linked", 3);
    const Converted converted = convert(body, numbering, styles);
    EXPECT_EQ(converted.texts,
              (Texts{"第一章\t总则", "第二章\t分则", "", "§1\tlinked", "§2\tlinked"}));
    // In XPath, //w:p[1] means the first w:p within each parent, not the first in the document.
    // These queries pick one paragraph because the bodies they run on hold paragraphs side by
    // side; a table or content control would add matches of its own.
    const XmlProbe probe(converted.document);
    // Numbering from the style is switched off by numId 0; the style's own
    // left indent wins over the level's, the level's hanging indent shows,
    // and both are stated on the paragraph, where every reader sees them.
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:numPr/w:numId/@w:val"), "0");
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:ind/@w:left"), "100");
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:ind/@w:hanging"), "720");
    // Here the paragraph itself held the numbering, so removing its w:numPr is enough. The numId 0
    // above is needed only where a style would otherwise number the paragraph again, beside the
    // label now written as text.
    EXPECT_FALSE(probe.exists("//w:p[4]/w:pPr/w:numPr"));
}

TEST(RemoveAutomaticNumbering, LabelIsFormattedLikeTheParagraphMarkAndLevel)
{
    // The level sets a tab stop, an indent, a font hint and a color. The item below sets a
    // different left indent and color, so each expected value shows which of the two sources it
    // came from.
    const std::string numbering = numbering_part(
        abstract_num(0, level(0, "decimal", "%1.",
                              "<w:pPr><w:tabs><w:tab w:val=\"num\" w:pos=\"500\"/></w:tabs>"
                              "<w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr>"
                              "<w:rPr><w:rFonts w:hint=\"eastAsia\"/><w:color w:val=\"FF0000\"/>"
                              "</w:rPr>")) +
        num(1, 0));
    const std::string body =
        item("a", 1, 0,
             "<w:ind w:left=\"1440\"/><w:rPr><w:ins w:id=\"1\" w:author=\"x\" "
             "w:date=\"2024-01-01T00:00:00Z\"/><w:rFonts w:ascii=\"Arial\"/><w:b/>"
             "<w:color w:val=\"00FF00\"/></w:rPr>");
    const Converted converted = convert(body, numbering);
    EXPECT_EQ(converted.texts, (Texts{"1.\ta"}));
    const XmlProbe probe(converted.document);
    const std::string label = "//w:p[1]/w:r[1]/w:rPr";
    // The label's properties start from the paragraph mark's, with the level's laid over them.
    // w:rFonts is merged by attribute, keeping Arial from the mark and the hint from the level,
    // whereas the level's FF0000 replaces the mark's 00FF00.
    EXPECT_EQ(probe.text("name(" + label + "/*[1])"), "w:rFonts");
    EXPECT_EQ(probe.text(label + "/w:rFonts/@w:ascii"), "Arial");
    EXPECT_EQ(probe.text(label + "/w:rFonts/@w:hint"), "eastAsia");
    EXPECT_EQ(probe.text("name(" + label + "/*[2])"), "w:b");
    EXPECT_EQ(probe.text(label + "/w:color/@w:val"), "FF0000");
    // The mark's w:ins records a tracked insertion of the paragraph mark itself, so it is no
    // formatting to copy to the label's run.
    EXPECT_FALSE(probe.exists(label + "/w:ins"));
    // The mark's bold, font and color belong to the label alone; the item's own text stays without
    // properties.
    EXPECT_FALSE(probe.exists("//w:p[1]/w:r[2]/w:rPr"));
    // The paragraph keeps its own left indent and takes the level's hanging
    // one and tab stops, all in schema order.
    EXPECT_FALSE(probe.exists("//w:numPr"));
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:ind/@w:left"), "1440");
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:ind/@w:hanging"), "360");
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:tabs/w:tab[1]/@w:pos"), "500");
    // The "num" type of a list tab becomes an ordinary "left" stop on the paragraph.
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:tabs/w:tab[1]/@w:val"), "left");
    // A stop is added at the left indent, where the text after the label starts. The first line
    // begins at 1440 - 360 = 1080, already past the level's stop at 500, so the tab after the
    // label goes on to 1440.
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:tabs/w:tab[2]/@w:pos"), "1440");
    EXPECT_EQ(probe.text("name(//w:p[1]/w:pPr/*[1])"), "w:tabs");
    EXPECT_EQ(probe.text("name(//w:p[1]/w:pPr/*[2])"), "w:ind");
}

// Numbering from a style is part of that style: its level's indentation
// beats what the numbering style inherits from its own base style.
TEST(RemoveAutomaticNumbering, LevelIndentationBeatsTheNumberingStylesBase)
{
    // Body indents the first line and ListNumber, based on it, brings the numbering. The level's
    // hanging indent therefore ranks above the inherited firstLine, though an indent set in
    // ListNumber itself would rank above the level.
    std::string styles = testing::standard_styles_xml();
    styles.insert(styles.rfind("</w:styles>"),
                  "<w:style w:type=\"paragraph\" w:styleId=\"Body\"><w:name w:val=\"Body\"/>"
                  "<w:pPr><w:ind w:firstLine=\"720\"/></w:pPr></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"ListNumber\">"
                  "<w:name w:val=\"List Number\"/><w:basedOn w:val=\"Body\"/><w:pPr><w:numPr>"
                  "<w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>");
    const std::string numbering = numbering_part(
        abstract_num(0, level(0, "decimal", "%1.",
                              "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr>")) +
        num(1, 0));
    const XmlProbe probe(convert(styled("item", "ListNumber"), numbering, styles).document);
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:ind/@w:left"), "720");
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:ind/@w:hanging"), "360");
    // Hanging and first-line indents are opposites for the same line, so the inherited firstLine
    // has to be gone once the level's hanging indent is stated.
    EXPECT_FALSE(probe.exists("//w:p[1]/w:pPr/w:ind/@w:firstLine"));
}

// A style that numbers its paragraphs outranks the level: a level tab stop
// the style clears did not show and is not added. Numbering given to the
// paragraph itself outranks the style, so there the stop showed.
TEST(RemoveAutomaticNumbering, LevelTabStopsAStyleClearsStayAway)
{
    std::string styles = testing::standard_styles_xml();
    styles.insert(styles.rfind("</w:styles>"),
                  "<w:style w:type=\"paragraph\" w:styleId=\"ListNumber\">"
                  "<w:name w:val=\"List Number\"/><w:pPr><w:numPr><w:numId w:val=\"1\"/>"
                  "</w:numPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"540\"/></w:tabs>"
                  "<w:ind w:left=\"1080\" w:hanging=\"1080\"/></w:pPr></w:style>");
    const std::string numbering = numbering_part(
        abstract_num(0, level(0, "decimal", "%1.",
                              "<w:pPr><w:tabs><w:tab w:val=\"num\" w:pos=\"540\"/></w:tabs>"
                              "</w:pPr>")) +
        num(1, 0));
    // Both paragraphs use ListNumber, but the second also carries its own w:numPr. That alone
    // decides whether the level's stop at 540 or the style's "clear" at 540 prevails.
    const Converted converted =
        convert(styled("from the style", "ListNumber") +
                    item("its own", 1, 0, "<w:pStyle w:val=\"ListNumber\"/>"),
                numbering, styles);
    const XmlProbe probe(converted.document);
    EXPECT_FALSE(probe.exists("//w:p[1]/w:pPr/w:tabs/w:tab[@w:pos='540']"));
    // The remaining stop is the one for the text after the label, at the style's left indent of
    // 1080.
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:tabs/w:tab/@w:pos"), "1080");
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:ind/@w:left"), "1080");
    EXPECT_EQ(probe.text("//w:p[2]/w:pPr/w:tabs/w:tab[1]/@w:pos"), "540");
}

TEST(RemoveAutomaticNumbering, RightAlignedLabelEndsWhereItDid)
{
    // The label ended at 720 - 360 twips; a right tab stop there is reached
    // from a first line started 720 twips further left.
    const std::string numbering = numbering_part(
        abstract_num(0, level(0, "lowerRoman", "%1.",
                              "<w:lvlJc w:val=\"right\"/><w:pPr><w:ind w:left=\"720\" "
                              "w:firstLine=\"-360\"/></w:pPr>")) +
        num(1, 0));
    // Two labels of different width, "i." and "ii.", share one right edge. The leading tab in each
    // text is what carries the label to the right-aligned stop.
    const Converted converted = convert(item("a", 1) + item("b", 1), numbering);
    EXPECT_EQ(converted.texts, (Texts{"\ti.\ta", "\tii.\tb"}));
    const XmlProbe probe(converted.document);
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:tabs/w:tab[1]/@w:val"), "right");
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:tabs/w:tab[1]/@w:pos"), "360");
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:tabs/w:tab[2]/@w:pos"), "720");
    // The first line starts at 720 - 1080 = -360. The first tab takes the label to the right stop
    // at 360 and the second takes the text to the stop at 720, the left indent.
    EXPECT_EQ(probe.text("//w:p[1]/w:pPr/w:ind/@w:hanging"), "1080");
    // The level wrote its hanging indent as a negative firstLine. It has to come out as w:hanging
    // only, since the two attributes would compete.
    EXPECT_FALSE(probe.exists("//w:p[1]/w:pPr/w:ind/@w:firstLine"));
}

TEST(RemoveAutomaticNumbering, AutomaticSpacingStaysAwayBetweenItems)
{
    // Lists 1 and 2 share a definition but remain different lists, so the gap between b and c
    // tells whether list or definition decides about the spacing.
    const std::string numbering =
        numbering_part(abstract_num(0, level(0, "decimal", "%1.")) + num(1, 0) + num(2, 0));
    const std::string spacing =
        "<w:spacing w:before=\"100\" w:beforeAutospacing=\"1\" w:after=\"100\" "
        "w:afterAutospacing=\"1\"/>";
    const Converted converted = convert(
        item("a", 1, 0, spacing) + item("b", 1, 0, spacing) + item("c", 2, 0, spacing), numbering);
    const XmlProbe probe(converted.document);
    // Gives each side as the value followed directly by its automatic flag: "1001" is 100 with the
    // flag at 1, and "00" is 0 with the flag at 0.
    const auto spacing_of = [&](int index) {
        const std::string at = "//w:p[" + std::to_string(index) + "]/w:pPr/w:spacing/@w:";
        return probe.text(at + "before") + probe.text(at + "beforeAutospacing") + " " +
               probe.text(at + "after") + probe.text(at + "afterAutospacing");
    };
    // Between a and b, both in list 1, the space after a and before b is set to 0 with the flag
    // off. The outer sides keep theirs, and so do both sides between b and c, which belong to
    // different lists.
    EXPECT_EQ(spacing_of(1), "1001 00");
    EXPECT_EQ(spacing_of(2), "00 1001");
    EXPECT_EQ(spacing_of(3), "1001 1001");
}

// A symbol-font bullet is written as w:sym, so that a later change of the
// run's font (the font step) cannot turn it into a box.
TEST(RemoveAutomaticNumbering, BulletsKeepTheirGlyphAndFont)
{
    // Both levels have the same character and font, but the second also names a picture bullet.
    // That picture is replaced by a plain "•" in the text, and the level's Symbol font and size
    // are dropped with it, as the last check shows.
    const std::string numbering =
        numbering_part("<w:numPicBullet w:numPicBulletId=\"0\"/>" +
                       abstract_num(0, level(0, "bullet", "\xEF\x82\xB7",
                                             "<w:rPr><w:rFonts w:ascii=\"Symbol\" "
                                             "w:hAnsi=\"Symbol\"/></w:rPr>")) +
                       abstract_num(1, level(0, "bullet", "\xEF\x82\xB7",
                                             "<w:lvlPicBulletId w:val=\"0\"/><w:rPr><w:rFonts "
                                             "w:ascii=\"Symbol\"/><w:sz w:val=\"36\"/>"
                                             "</w:rPr>")) +
                       num(1, 0) + num(2, 1));
    const Converted converted = convert(item("glyph", 1) + item("picture", 2), numbering);
    EXPECT_EQ(converted.texts, (Texts{"\tglyph", "•\tpicture"}));
    const XmlProbe probe(converted.document);
    EXPECT_EQ(probe.text("//w:p[1]/w:r[1]/w:rPr/w:rFonts/@w:ascii"), "Symbol");
    EXPECT_EQ(probe.text("//w:p[1]/w:r[1]/w:sym/@w:font"), "Symbol");
    EXPECT_EQ(probe.text("//w:p[1]/w:r[1]/w:sym/@w:char"), "F0B7");
    // The tab must follow the symbol within the same run to separate the bullet from the text.
    EXPECT_TRUE(probe.exists("//w:p[1]/w:r[1]/w:sym/following-sibling::w:tab"));
    EXPECT_FALSE(probe.exists("//w:p[2]/w:r[1]/w:rPr"));
}

TEST(RemoveAutomaticNumbering, ReferencesToAParagraphNumberBecomeTheirText)
{
    // Updated after the step, a field showing a former item's number would
    // find none; it keeps the number it showed. Other references stay fields.
    const std::string numbering =
        numbering_part(abstract_num(0, level(0, "decimal", "%1.")) + num(1, 0));
    // Builds a complex field of five runs: begin, instruction, separator, shown result and end.
    // The result is given by the caller, since nothing here computes it.
    const auto field = [](std::string_view instruction, std::string_view result) {
        return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
               "xml:space=\"preserve\">" +
               std::string(instruction) +
               "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
               "<w:r><w:t>" +
               std::string(result) + "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    };
    const std::string target =
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
        "<w:bookmarkStart w:id=\"0\" w:name=\"_Ref1\"/><w:r><w:t>Scope</w:t></w:r>"
        "<w:bookmarkEnd w:id=\"0\"/></w:p>";
    // The switches \w, \r and \n ask for a paragraph number, so those three references to _Ref1
    // become text, also with a lower-case "ref", a quoted name, a surrounding hyperlink or the
    // w:fldSimple form. With \h alone the field shows the bookmarked text and stays, as does the
    // reference to _Other, a bookmark this body does not define.
    const std::string body =
        target + "<w:p><w:r><w:t>see </w:t></w:r>" + field(" REF _Ref1 \\w \\h ", "1.") +
        "<w:hyperlink w:anchor=\"_Ref1\">" + field(" ref \"_Ref1\" \\r ", "1.") + "</w:hyperlink>" +
        field(" REF _Ref1 \\h ", "Scope") + field(" REF _Other \\w ", "9") +
        "<w:fldSimple w:instr=\" REF _Ref1 \\n \"><w:r><w:t>1.</w:t></w:r></w:fldSimple></w:p>";
    const Converted converted = convert(body, numbering);
    EXPECT_EQ(converted.texts, (Texts{"1.\tScope", "see 1.1.Scope91."}));
    const XmlProbe probe(converted.document);
    // Two complex fields remain, with one instruction and three w:fldChar each, hence 2 and 6.
    EXPECT_EQ(probe.text("count(//w:p[2]//w:instrText)"), "2");
    EXPECT_EQ(probe.text("count(//w:p[2]//w:fldChar)"), "6");
    EXPECT_FALSE(probe.exists("//w:fldSimple"));
    // Only the field inside the hyperlink is dissolved; the link itself stays around the shown
    // number.
    EXPECT_EQ(probe.text("//w:p[2]/w:hyperlink/w:r/w:t"), "1.");
}

// The numbered paragraph "Scope" under the bookmark _Ref1, then
// `paragraphs`, through the step.
Converted after_numbered_target(const std::string& paragraphs)
{
    const std::string numbering =
        numbering_part(abstract_num(0, level(0, "decimal", "%1.")) + num(1, 0));
    return convert(
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
        "<w:bookmarkStart w:id=\"0\" w:name=\"_Ref1\"/><w:r><w:t>Scope</w:t></w:r>"
        "<w:bookmarkEnd w:id=\"0\"/></w:p>" +
            paragraphs,
        numbering);
}

// A fuzzer's find: the field's separator stands inside its instruction.
// Freezing the field removes the instruction with the separator in it, which
// must not then be removed a second time.
TEST(RemoveAutomaticNumbering, ReferenceWithItsMarkupNestedIsFrozenOnce)
{
    const Converted converted = after_numbered_target(
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> REF _Ref1 \\w "
        "<w:fldChar w:fldCharType=\"separate\"/></w:instrText></w:r><w:r><w:t>1.</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>");
    EXPECT_EQ(converted.texts, (Texts{"1.\tScope", "1."}));
    const XmlProbe probe(converted.document);
    // Neither the markers nor the instruction may survive, while the texts above show that the
    // result "1." did.
    EXPECT_FALSE(probe.exists("//w:p[2]//w:fldChar"));
    EXPECT_FALSE(probe.exists("//w:p[2]//w:instrText"));
}

// A fuzzer's find: a reference inside a field that never ends, its begin in
// a run inside a run. Freezing the reference would leave the outer begin to
// swallow the shown "1." as its instruction; the paragraph stays as it was.
TEST(RemoveAutomaticNumbering, ReferenceInsideAFieldThatNeverEndsStays)
{
    // There are two begins but only one separator and one end, which close the inner field and
    // leave the outer one open.
    const std::string reference =
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:r><w:fldChar "
        "w:fldCharType=\"begin\"/></w:r><w:instrText> REF _Ref1 \\r \\h </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1.</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    const Converted converted = after_numbered_target(reference);
    EXPECT_EQ(converted.texts[0], "1.\tScope");
    // Looks for the paragraph's exact markup in the saved part, so even a partial change to the
    // field would be noticed. The streamed document is printed only on failure.
    EXPECT_NE(converted.document.find(reference), std::string::npos) << converted.document;
}

// Fuzzers' finds: values at the ends of 64-bit integers once overflowed the
// label and indentation arithmetic (the sanitizer build stops on that). They
// are held to Word's own limits: a start of 0 to 32767, indentation of 22
// inches either way.
TEST(RemoveAutomaticNumbering, HostileNumberingValuesGiveSoundLabels)
{
    const std::string largest = "9223372036854775807";
    const std::string smallest = "-9223372036854775808";
    // Takes the start value as text, because these values do not fit the int that level() accepts.
    const auto hostile_level = [](std::string_view start, std::string_view format,
                                  std::string_view extra) {
        return "<w:lvl w:ilvl=\"0\"><w:start w:val=\"" + std::string(start) +
               "\"/><w:numFmt w:val=\"" + std::string(format) + "\"/><w:lvlText w:val=\"%1.\"/>" +
               std::string(extra) + "</w:lvl>";
    };
    struct Case {
        const char* name;
        std::string level;
        Texts texts;
    };
    // Only the start value is limited, not the count that follows: the largest start gives 32767
    // and the next item 32768. The huge Roman start is held to 32767 as well, written as 32 M for
    // the thousands and DCCLXVII for 767. The indentation cases expect ordinary labels, with the
    // leading tab where the level is right-aligned.
    const Case cases[] = {
        {"start at the largest value, then one item more",
         hostile_level(largest, "decimal", ""),
         {"32767.\ta", "32768.\tb"}},
        {"start below zero", hostile_level(smallest, "decimal", ""), {"0.\ta", "1.\tb"}},
        {"first line at the smallest value",
         hostile_level("1", "decimal",
                       "<w:pPr><w:ind w:left=\"720\" w:firstLine=\"" + smallest + "\"/></w:pPr>"),
         {"1.\ta", "2.\tb"}},
        {"right-aligned level at the extremes",
         hostile_level("1", "decimal",
                       "<w:lvlJc w:val=\"right\"/><w:pPr><w:ind w:left=\"" + largest +
                           "\" w:hanging=\"" + largest + "\"/></w:pPr>"),
         {"\t1.\ta", "\t2.\tb"}},
        {"roman numerals from a huge start",
         hostile_level("100000000000", "upperRoman", ""),
         {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMDCCLXVII.\ta",
          "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMDCCLXVIII.\tb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string numbering = numbering_part(abstract_num(0, c.level) + num(1, 0));
        const Converted converted = convert(item("a", 1) + item("b", 1), numbering);
        EXPECT_EQ(converted.texts, c.texts);
        // Extreme values must not damage the saved markup either, which the texts alone would not
        // reveal.
        EXPECT_TRUE(testing::is_well_formed_xml(converted.document));
    }
}

TEST(RemoveAutomaticNumbering, UnknownFormatKeepsItsNumberingAndStillCounts)
{
    // List 1 has only a level in a format the step does not write out. List 2 mixes a decimal
    // level with such a level below it, so the decision has to be made for each level and not for
    // the whole list.
    const std::string numbering = numbering_part(
        abstract_num(0, level(0, "hebrew1", "%1.")) + num(1, 0) +
        abstract_num(1, level(0, "decimal", "%1.") + level(1, "hebrew1", "%2")) + num(2, 1));
    const Converted converted =
        convert(item("a", 1) + item("b", 2, 0) + item("c", 2, 1) + item("d", 2, 0), numbering);
    // a and c get no label in their text and keep their w:numPr, so the list number is not lost. c
    // does not disturb the level above it: b is 1. and d is 2.
    EXPECT_EQ(converted.texts, (Texts{"a", "1.\tb", "c", "2.\td"}));
    const XmlProbe probe(converted.document);
    EXPECT_TRUE(probe.exists("//w:p[1]/w:pPr/w:numPr"));
    EXPECT_TRUE(probe.exists("//w:p[3]/w:pPr/w:numPr"));
}

TEST(RemoveAutomaticNumbering, MissingOrDamagedNumberingPassesUnchanged)
{
    const std::string body = item("a", 1);
    // No numbering part at all, one cut off inside its root tag, and one that parses but has a
    // list id that is no number, an empty definition reference and a level index of 99, where
    // w:ilvl runs from 0 to 8.
    const std::optional<std::string> parts[] = {
        std::nullopt,
        std::string("<w:numbering"),
        numbering_part(
            "<w:num w:numId=\"x\"><w:abstractNumId w:val=\"\"/></w:num>"
            "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"99\"/></w:abstractNum>"),
    };
    for (const auto& part : parts) {
        const Converted converted = convert(body, part);
        EXPECT_EQ(converted.texts, Texts{"a"});
        // Compares the whole part with the input, so the unresolved w:numPr has to remain and
        // saving must not alter anything else.
        EXPECT_EQ(converted.document, testing::document_xml(body));
    }
}

// The runs of the first paragraph as "text[properties]", each property its
// name and value ("b", "sz=28"), tabs as "\t".
Texts runs_of(const std::string& document)
{
    const XmlProbe probe(document);
    Texts runs;
    // XPath numbers are doubles, hence the casts. Positions count from one, so the loops run from
    // 1 up to and including the count.
    const int count = static_cast<int>(probe.number("count(//w:p[1]/w:r)"));
    for (int i = 1; i <= count; ++i) {
        const std::string run = "//w:p[1]/w:r[" + std::to_string(i) + "]";
        std::string shown;
        const int children = static_cast<int>(probe.number("count(" + run + "/*)"));
        for (int k = 1; k <= children; ++k) {
            const std::string child = run + "/*[" + std::to_string(k) + "]";
            // A child that is neither a tab nor a w:t gives an empty string, so w:rPr adds nothing
            // to the shown text.
            shown += probe.exists(child + "/self::w:tab") ? "\t" : probe.text(child + "/self::w:t");
        }
        shown += "[";
        const int properties = static_cast<int>(probe.number("count(" + run + "/w:rPr/*)"));
        for (int k = 1; k <= properties; ++k) {
            const std::string property = run + "/w:rPr/*[" + std::to_string(k) + "]";
            shown += (k > 1 ? " " : "") + probe.text("local-name(" + property + ")");
            // A property without w:val shows its bare name, so "b" means switched on while "b=0"
            // means switched off explicitly.
            if (const std::string value = probe.text(property + "/@w:val"); !value.empty()) {
                shown += "=" + value;
            }
        }
        runs.push_back(shown + "]");
    }
    return runs;
}

// A later text step sees the label written as text as no part of the
// paragraph's own text: the label keeps its run and formatting, and the text
// after it keeps the formatting of its own first run.
TEST(RemoveAutomaticNumbering, LaterTextStepsKeepTheLabelApartFromTheText)
{
    const std::string plain_level = level(0, "decimal", "%1.");
    const std::string red_level =
        level(0, "decimal", "%1.", "<w:rPr><w:color w:val=\"FF0000\"/></w:rPr>");
    // The two runs differ in formatting, so the expected runs show whether a step merged them and
    // whose properties the merged text took.
    const std::string text_runs =
        "<w:r><w:rPr><w:sz w:val=\"28\"/></w:rPr><w:t>Alpha</w:t></w:r>"
        "<w:r><w:rPr><w:b/><w:i/></w:rPr><w:t xml:space=\"preserve\"> beta</w:t></w:r>";
    const std::string bold_mark = "<w:rPr><w:b/></w:rPr>";
    // Captures `rules` by value because the returned lambda runs after this call has ended. The
    // observer is new on each run, so no case sees the records of another.
    const auto replace = [](std::string rules) {
        return [rules](docx::Document& doc) {
            testing::RecordingObserver observer;
            apply_regex_replace(doc, model::Json::parse(rules), observer);
        };
    };
    const auto style = [](std::string rules) {
        return [rules](docx::Document& doc) {
            testing::RecordingObserver observer;
            apply_regex_string_style(doc, model::Json::parse(rules), observer);
        };
    };
    struct Case {
        const char* name;
        std::string level;
        std::string mark;  // the paragraph mark's w:rPr
        std::function<void(docx::Document&)> step;
        Texts runs;
    };
    // In the replace cases the text after the label is merged into one run with the first text
    // run's sz=28, even when the rule only touched the label. A match that reaches from the label
    // into the text puts its replacement in the label's run: "1、", then " beta". In the styling
    // cases the text runs come out without their former properties, while the label's runs keep
    // theirs except where the style sets its own: the matched "1" turns from FF0000 to 0000FF and
    // ".\t" stays FF0000.
    const Case cases[] = {
        {"replace after a label without properties",
         plain_level,
         "",
         replace(R"([["beta", "gamma", ""]])"),
         {"1.\t[]", "Alpha gamma[sz=28]"}},
        {"replace after a label with its own",
         red_level,
         bold_mark,
         replace(R"([["beta", "gamma", ""]])"),
         {"1.\t[b color=FF0000]", "Alpha gamma[sz=28]"}},
        {"a rule that rewrites the label",
         red_level,
         "",
         replace(R"([["^(\\d+)\\.\\t", "\\1、", ""]])"),
         {"1、[color=FF0000]", "Alpha beta[sz=28]"}},
        {"a rule that deletes the label, then another",
         red_level,
         "",
         replace(R"([["^\\d+\\.\\t", "", ""], ["beta", "gamma", ""]])"),
         {"Alpha gamma[sz=28]"}},
        {"a match from the label into the text",
         plain_level,
         "",
         replace(R"([["\\.\\tAlpha", "、", ""]])"),
         {"1、[]", " beta[sz=28]"}},
        {"styling after a label",
         red_level,
         bold_mark,
         style(R"([["beta", "", "", "蓝色", false, false, false, "无", ""]])"),
         {"1.\t[b color=FF0000]", "Alpha []", "beta[b=0 i=0 color=0000FF u=none]"}},
        {"styling inside the label",
         red_level,
         "",
         style(R"([["\\d", "", "", "蓝色", true, false, false, "无", ""]])"),
         {"1[b i=0 color=0000FF u=none]", ".\t[color=FF0000]", "Alpha beta[]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `c.mark` comes after w:numPr inside w:pPr, where it formats the paragraph mark and
        // through it the label, but not the two text runs.
        const std::string body =
            "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/>"
            "</w:numPr>" +
            c.mark + "</w:pPr>" + text_runs + "</w:p>";
        const std::string numbering = numbering_part(abstract_num(0, c.level) + num(1, 0));
        EXPECT_EQ(
            runs_of(convert(body, numbering, testing::standard_styles_xml(), c.step).document),
            c.runs);
    }
}

}  // namespace
}  // namespace vellumora::processing
