/*
 * Checks how character formatting is written into a run's properties. The tests open a small
 * document, call setters on its runs, save, and compare the saved markup as text, because the
 * order of the property elements and their exact attributes matter and not only their values.
 * Setting properties one at a time has to give the same markup as setting them together, and
 * values out of range have to raise an error.
 */
#include "docx/run_properties.h"
#include "docx/document.h"
#include "docx/text/paragraph_index.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vellumora::docx {
namespace {

using testing::TempDir;

// The local names of the elements inside the first w:rPr after `from`.
std::string property_names(const std::string& xml, std::size_t from = 0)
{
    // The text must contain an opening and a closing tag after the starting point, as neither
    // search is checked. The 7 below is the length of the opening tag. The first closing tag ends
    // the range, so a nested properties element does not cut it short only if it is self-closing,
    // as it is in the test below.
    const auto start = xml.find("<w:rPr>", from);
    const auto end = xml.find("</w:rPr>", start);
    const std::string inner = xml.substr(start + 7, end - start - 7);
    std::string names;
    for (auto at = inner.find('<'); at != std::string::npos; at = inner.find('<', at + 1)) {
        // Closing tags are skipped, but nested elements are counted in document order. That is why
        // the expected list ends with w:rPrChange w:rPr, the second being inside the first.
        if (inner[at + 1] != '/') {
            // A name ends at a blank, a slash or a closing bracket, whichever comes first. The
            // prefix stays part of it, as in w:b.
            const auto end = inner.find_first_of(" />", at + 1);
            names += (names.empty() ? "" : " ") + inner.substr(at + 1, end - at - 1);
        }
    }
    return names;
}

TEST(RunProperties, SettersKeepSchemaOrderAndExplicitValues)
{
    TempDir dir;
    testing::write_docx(
        dir / "in.docx",
        "<w:p><w:r><w:rPr><w:rStyle w:val=\"Strong\"/>"
        "<w:rFonts w:asciiTheme=\"minorHAnsi\" w:eastAsiaTheme=\"minorEastAsia\" "
        "w:hint=\"eastAsia\"/>"
        "<w:b w:val=\"1\"/><w:kern w:val=\"2\"/><w:lang w:val=\"en-US\"/>"
        "<w14:ligatures xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
        "w14:val=\"all\"/><w:rPrChange w:id=\"1\" w:author=\"a\"><w:rPr/></w:rPrChange></w:rPr>"
        "<w:t>styled</w:t></w:r><w:r><w:t>plain</w:t></w:r></w:p>");
    auto document = testing::open_document(dir / "in.docx");
    // The setters are called in an order unlike that of the schema, so each must find the right
    // place for its element by itself. Underline is set twice, and the later call has to replace
    // the earlier value rather than add a second element.
    for (auto run : document.paragraphs().body()[0].runs()) {
        run.set_highlight("yellow");
        run.set_underline(false);
        run.set_color("FF0000");
        run.set_size_half_points(24);
        run.set_italic(true);
        // Turning bold off must write the value 0 and not just remove the element, since without
        // it the run would take bold from its style if that sets it.
        run.set_bold(false);
        run.set_font("宋体");
        run.set_underline(true);
    }
    document.save(dir / "out.docx");
    const std::string xml = testing::read_part(dir / "out.docx", "word/document.xml");

    // Elements that no setter touched, such as w:kern, w:lang and w14:ligatures, have to survive,
    // with the new ones sorted in between them.
    EXPECT_EQ(property_names(xml),
              "w:rStyle w:rFonts w:b w:i w:color w:kern w:sz w:highlight w:u w:lang "
              "w14:ligatures w:rPrChange w:rPr")
        << xml;
    // Searching from the text of the first run skips that run's properties. The pattern joins the
    // two tags, so it matches only if the properties come directly after the start of the run.
    const auto plain = xml.find("<w:r><w:rPr>", xml.find("styled"));
    ASSERT_NE(plain, std::string::npos) << "rPr is the first child of a new-styled run: " << xml;
    EXPECT_EQ(property_names(xml, plain), "w:rFonts w:b w:i w:color w:sz w:highlight w:u");

    for (const char* expected :
         {"<w:rFonts w:hint=\"eastAsia\" w:ascii=\"宋体\" w:hAnsi=\"宋体\" w:eastAsia=\"宋体\"/>",
          "<w:b w:val=\"0\"/>", "<w:i/>", "<w:color w:val=\"FF0000\"/>", "<w:sz w:val=\"24\"/>",
          "<w:highlight w:val=\"yellow\"/>", "<w:u w:val=\"single\"/>"}) {
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
    }
    // Theme font attributes take precedence over plain font names in Word, so if they stayed the
    // new font would have no effect. The hint attribute is no theme reference and is kept.
    EXPECT_EQ(xml.find("Theme"), std::string::npos) << xml;
}

// Formats given at once land where the setters one by one put them, also
// among children that stand out of order and ones of other namespaces.
TEST(RunProperties, FormatAtOnceMatchesSettersOneByOne)
{
    const std::string properties =
        "<w:rPr><w:sz w:val=\"30\"/><w:b/>"
        "<w14:ligatures xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
        "w14:val=\"all\"/><w:lang w:val=\"en-US\"/><w:color w:val=\"00FF00\"/></w:rPr>";
    // With the empty start the properties element has to be created. The other start has w:sz
    // before w:b and w:color after w:lang, so the place for a new element must be found among
    // neighbours that are themselves misplaced.
    for (const std::string& start : {std::string(), properties}) {
        TempDir dir;
        testing::write_docx(dir / "in.docx", "<w:p><w:r>" + start +
                                                 "<w:t>a</w:t></w:r></w:p><w:p><w:r>" + start +
                                                 "<w:t>a</w:t></w:r></w:p>");
        auto document = testing::open_document(dir / "in.docx");
        auto one_by_one = document.paragraphs().body()[0].runs()[0];
        one_by_one.set_highlight("yellow");
        one_by_one.set_underline(false);
        one_by_one.set_size_half_points(24);
        one_by_one.set_italic(true);
        one_by_one.set_bold(false);
        one_by_one.set_font("宋体", "Arial");
        // Holds the same values as the calls above, including the explicit false ones. Color is
        // set by neither route.
        RunFormat format;
        format.font = "宋体";
        format.latin_font = "Arial";
        format.half_points = 24;
        format.bold = false;
        format.italic = true;
        format.underline = false;
        format.highlight = "yellow";
        document.paragraphs().body()[1].runs()[0].set_format(format);
        document.save(dir / "out.docx");
        const std::string xml = testing::read_part(dir / "out.docx", "word/document.xml");

        // The two paragraphs started out identical and hold no nested properties, so the first
        // match belongs to the setters and the second to set_format.
        const auto first = xml.find("<w:rPr>");
        const auto second = xml.find("<w:rPr>", first + 1);
        ASSERT_NE(second, std::string::npos) << xml;
        const auto length = xml.find("</w:rPr>", first) - first;
        EXPECT_EQ(xml.substr(first, length), xml.substr(second, length)) << xml;
    }
}

TEST(RunProperties, RefusesValuesWordCannotHold)
{
    TempDir dir;
    testing::write_docx(dir / "in.docx", "<w:p><w:r><w:t>x</w:t></w:r></w:p>");
    auto document = testing::open_document(dir / "in.docx");
    auto run = document.paragraphs().body()[0].runs()[0];
    // Word takes sizes from 1 to 1638 points, which is 2 to 3276 half-points. The two values lie
    // just outside: half a point and 1638.5 points.
    EXPECT_THROW(run.set_size_half_points(1), Error);
    EXPECT_THROW(run.set_size_half_points(3277), Error);
    EXPECT_THROW(run.set_color("red"), Error);
    // Written out as it stands, this would end the attribute and begin a new element, so it must
    // be refused like any other value that is no color.
    EXPECT_THROW(run.set_color("\"/><x"), Error);
}

}  // namespace
}  // namespace vellumora::docx
