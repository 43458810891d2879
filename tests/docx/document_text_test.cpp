#include "docx/document.h"
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vellumora::docx {
namespace {

using testing::TempDir;

Document open_body(const TempDir& dir, std::string_view body)
{
    testing::write_docx(dir / "in.docx", body);
    return testing::open_document(dir / "in.docx");
}

TEST(DocumentText, ReadsBodyParagraphsAndTheirDirectRuns)
{
    TempDir dir;
    auto document =
        open_body(dir,
                  "<w:p><w:r><w:t>a</w:t><w:tab/><w:t xml:space=\"preserve\"> b </w:t></w:r>"
                  "<w:hyperlink><w:r><w:t>link</w:t></w:r></w:hyperlink>"
                  "<w:r><w:rPr><w:b/></w:rPr><w:t>c</w:t><w:br/><w:t>d</w:t><w:cr/></w:r></w:p>"
                  "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                  "<w:p/>");

    const auto paragraphs = document.paragraphs().body();
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(VisibleText(paragraphs[0]).text(), "a\t b linkc\nd\n");
    ASSERT_EQ(paragraphs[0].runs().size(), 2u);
    EXPECT_EQ(paragraphs[0].runs()[1].text(), "c\nd\n");
    EXPECT_EQ(VisibleText(paragraphs[1]).text(), "");
    EXPECT_TRUE(paragraphs[1].runs().empty());
}

TEST(DocumentText, SetTextWritesElementsAndSurvivesSaving)
{
    TempDir dir;
    auto document = open_body(dir,
                              "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>old</w:t><w:tab/>"
                              "<w:drawing/><w:t>rest</w:t></w:r></w:p>");
    auto run = document.paragraphs().body()[0].runs()[0];
    run.set_text(" lead\tmid\nend \r\nx");
    EXPECT_EQ(run.text(), " lead\tmid\nend \nx");
    document.save(dir / "out.docx");

    const std::string xml = testing::read_part(dir / "out.docx", "word/document.xml");
    EXPECT_NE(xml.find("<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\"> lead</w:t><w:tab/>"
                       "<w:t>mid</w:t><w:br/><w:t xml:space=\"preserve\">end </w:t><w:br/>"
                       "<w:t>x</w:t><w:drawing/></w:r>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(VisibleText(testing::open_document(dir / "out.docx").paragraphs().body()[0]).text(),
              " lead\tmid\nend \nx");
}

TEST(DocumentText, CharactersXmlCannotCarryAreDropped)
{
    TempDir dir;
    auto document = open_body(dir, "<w:p><w:r><w:t>x</w:t></w:r></w:p>");
    auto paragraph = document.paragraphs().body()[0];
    // Bell, backspace, form feed and vertical tab come from replacement
    // escapes; a stray byte from a broken encoding.
    paragraph.runs()[0].set_text(std::string("a\a\b\f\vb\xFF") + "中");
    EXPECT_EQ(VisibleText(paragraph).text(), "ab\xEF\xBF\xBD中");
    document.save(dir / "out.docx");
    EXPECT_EQ(VisibleText(testing::open_document(dir / "out.docx").paragraphs().body()[0]).text(),
              "ab\xEF\xBF\xBD中");
}

TEST(DocumentText, BrokenMultiByteSequencesBecomeReplacementCharacters)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"\xE4\xB8\xAD", "中"},
        {"a\xE4\xB8", "a" + fffd + fffd},
        {std::string("\xE4\xB8") + "b", fffd + fffd + "b"},
        {std::string("\xE4") + "ab", fffd + "ab"},
        {"\xE4\xB8\xE4\xB8\xAD", fffd + fffd + "中"},
        {"\xED\xA0\x80", fffd + fffd + fffd},
        {"\xEF\xBF\xBE\xE3\x80\x82", "。"},
    };
    TempDir dir;
    auto document = open_body(dir, "<w:p><w:r><w:t>x</w:t></w:r></w:p>");
    auto run = document.paragraphs().body()[0].runs()[0];
    for (const auto& [written, read] : cases) {
        run.set_text(written);
        EXPECT_EQ(run.text(), read) << written;
    }
}

TEST(DocumentText, RemovesAndAppendsRuns)
{
    TempDir dir;
    auto document = open_body(dir,
                              "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                              "<w:r><w:t>one</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"m\"/>"
                              "<w:r><w:t>two</w:t></w:r></w:p><w:p/>");
    auto paragraphs = document.paragraphs().body();
    paragraphs[0].remove_run(paragraphs[0].runs()[0]);
    paragraphs[0].append_run("three");
    paragraphs[1].append_run("");
    EXPECT_EQ(VisibleText(paragraphs[0]).text(), "twothree");
    EXPECT_EQ(paragraphs[1].runs().size(), 1u);
    document.save(dir / "out.docx");

    const std::string xml = testing::read_part(dir / "out.docx", "word/document.xml");
    EXPECT_NE(xml.find("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                       "<w:bookmarkStart w:id=\"0\" w:name=\"m\"/><w:r><w:t>two</w:t></w:r>"
                       "<w:r><w:t>three</w:t></w:r></w:p><w:p><w:r/></w:p>"),
              std::string::npos)
        << xml;
}

}  // namespace
}  // namespace vellumora::docx
