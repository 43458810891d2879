#include "docx/document.h"
#include "docx/package/package_writer.h"
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vellumora::docx {
namespace {

using testing::TempDir;

std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

constexpr const char* styled_body =
    "<w:p><w:r><w:t>plain</w:t></w:r></w:p>"
    "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr><w:r><w:t>heading</w:t></w:r></w:p>"
    "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr></w:p>"
    "<w:p><w:pPr><w:pStyle w:val=\"NoSuchStyle\"/></w:pPr></w:p>"
    "<w:p><w:pPr><w:pStyle w:val=\"Custom\"/></w:pPr></w:p>";

std::string styles_with_custom()
{
    return replaced(testing::standard_styles_xml(), "</w:styles>",
                    "<w:style w:type=\"paragraph\" w:styleId=\"Custom\">"
                    "<w:name w:val=\"heading note\"/></w:style>"
                    "<w:style w:type=\"character\" w:styleId=\"NormalChar\">"
                    "<w:name w:val=\"Normal\"/></w:style></w:styles>");
}

void expect_styles(Document& document)
{
    EXPECT_EQ(document.default_paragraph_style_name(), "Normal");
    std::vector<std::string> names;
    for (const auto& paragraph : document.paragraphs().body()) {
        names.push_back(paragraph.style_name());
    }
    // Word's built-in lower-case names are shown capitalised; an unknown
    // reference falls back to the default style; other names stay as stored.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Normal", "Heading 2", "Title", "Normal", "heading note"}));
    EXPECT_TRUE(document.find_style("Heading 3"));
    EXPECT_FALSE(document.find_style("heading 3"));
    EXPECT_FALSE(document.find_style("Heading 4"));
    ASSERT_TRUE(document.find_style("Normal"));
    EXPECT_EQ(document.find_style("Normal")->id(), "Normal") << "paragraph style preferred";
}

TEST(Styles, NamesAsWordShowsThem)
{
    TempDir dir;
    testing::write_docx(dir / "in.docx", styled_body, styles_with_custom());
    auto document = testing::open_document(dir / "in.docx");
    expect_styles(document);
}

TEST(Styles, StrictDocumentsUseTheirOwnNamespace)
{
    TempDir dir;
    const auto strict = [](const std::string& xml) {
        return replaced(xml, testing::wml_namespace,
                        "http://purl.oclc.org/ooxml/wordprocessingml/main");
    };
    write_package(dir / "in.docx",
                  {{"_rels/.rels",
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\"><Relationship Id=\"r1\" Type=\"http://purl.oclc.org/ooxml/"
                    "officeDocument/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                    "</Relationships>"},
                   {"word/document.xml", strict(testing::document_xml(styled_body))},
                   {"word/_rels/document.xml.rels",
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\"><Relationship Id=\"r1\" Type=\"http://purl.oclc.org/ooxml/"
                    "officeDocument/relationships/styles\" Target=\"styles.xml\"/>"
                    "</Relationships>"},
                   {"word/styles.xml", strict(styles_with_custom())}});
    auto document = testing::open_document(dir / "in.docx");
    expect_styles(document);

    auto paragraph = document.paragraphs().body()[0];
    paragraph.set_style(*document.find_style("Heading 1"));
    paragraph.runs()[0].set_bold(true);
    EXPECT_EQ(paragraph.style_name(), "Heading 1");
    document.save(dir / "out.docx");
    const std::string xml = testing::read_part(dir / "out.docx", "word/document.xml");
    EXPECT_NE(xml.find("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:b/>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("schemas.openxmlformats.org"), std::string::npos) << xml;
}

TEST(Styles, DocumentsInTheDefaultNamespaceGetPrefixedAttributes)
{
    TempDir dir;
    write_package(
        dir / "in.docx",
        {{"_rels/.rels", std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                     "package/2006/relationships\"><Relationship Id=\"r1\" "
                                     "Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                     "2006/relationships/officeDocument\" "
                                     "Target=\"document.xml\"/></Relationships>")},
         {"document.xml", std::string("<document xmlns=\"") + std::string(testing::wml_namespace) +
                              "\"><body><p><r><t>x</t></r></p></body></document>"},
         {"_rels/document.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/styles\" Target=\"styles.xml\"/></Relationships>"},
         {"styles.xml", testing::standard_styles_xml()}});
    auto document = testing::open_document(dir / "in.docx");
    auto paragraph = document.paragraphs().body()[0];
    paragraph.set_style(*document.find_style("Heading 1"));
    paragraph.runs()[0].set_bold(false);
    document.save(dir / "out.docx");

    const std::string xml = testing::read_part(dir / "out.docx", "document.xml");
    EXPECT_NE(xml.find("xmlns:w=\"" + std::string(testing::wml_namespace) + "\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<p><pPr><pStyle w:val=\"Heading1\"/></pPr><r><rPr><b w:val=\"0\"/>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(testing::open_document(dir / "out.docx").paragraphs().body()[0].style_name(),
              "Heading 1");
}

TEST(Styles, SetStyleAndStyleFontEditInSchemaPlace)
{
    TempDir dir;
    testing::write_docx(
        dir / "in.docx",
        "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr></w:p>",
        replaced(testing::standard_styles_xml(), "</w:styles>",
                 "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:name w:val=\"Table Grid\"/>"
                 "<w:pPr><w:spacing w:after=\"0\"/></w:pPr><w:tblPr/></w:style></w:styles>"));
    auto document = testing::open_document(dir / "in.docx");
    auto paragraphs = document.paragraphs().body();
    paragraphs[0].set_style(*document.find_style("Heading 2"));
    paragraphs[1].set_style(*document.find_style("Normal"));
    document.find_style("Normal")->set_font("黑体");
    document.find_style("Table Grid")->set_font("Arial");
    document.save(dir / "out.docx");

    const std::string xml = testing::read_part(dir / "out.docx", "word/document.xml");
    EXPECT_NE(xml.find("<w:pPr><w:pStyle w:val=\"Heading2\"/><w:jc w:val=\"center\"/></w:pPr>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr>"), std::string::npos);
    const std::string styles = testing::read_part(dir / "out.docx", "word/styles.xml");
    EXPECT_NE(styles.find("<w:name w:val=\"Normal\"/><w:qFormat/><w:rPr><w:rFonts w:ascii=\"黑体\" "
                          "w:hAnsi=\"黑体\" w:eastAsia=\"黑体\"/></w:rPr></w:style>"),
              std::string::npos)
        << styles;
    EXPECT_NE(styles.find("<w:pPr><w:spacing w:after=\"0\"/></w:pPr><w:rPr><w:rFonts "
                          "w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"Arial\"/></w:rPr>"
                          "<w:tblPr/>"),
              std::string::npos)
        << styles;
}

TEST(Styles, DocumentWithoutStylesPartHasNoStyles)
{
    TempDir dir;
    testing::write_docx(dir / "in.docx",
                        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"
                        "<w:r><w:t>text</w:t></w:r></w:p>",
                        std::nullopt);
    auto document = testing::open_document(dir / "in.docx");
    EXPECT_EQ(document.default_paragraph_style_name(), "");
    EXPECT_FALSE(document.find_style("Normal"));
    ASSERT_EQ(document.paragraphs().body().size(), 1u);
    EXPECT_EQ(document.paragraphs().body()[0].style_name(), "");
    document.paragraphs().body()[0].runs()[0].set_font("宋体");
    document.save(dir / "out.docx");
    EXPECT_EQ(VisibleText(testing::open_document(dir / "out.docx").paragraphs().body()[0]).text(),
              "text");
}

}  // namespace
}  // namespace vellumora::docx
