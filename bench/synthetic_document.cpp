/*
 * Builds a complete Word document as strings in memory and hands the parts to docx::write_package.
 * Only the main part depends on the paragraph count and the seed; a single Random is passed by
 * reference through the functions that write it, so each draw shapes all the text after it. The
 * styles, numbering, header, footer, content types and relationships are the same for each
 * document. The parts refer to each other by style ids, a numbering id, relationship ids and part
 * names, so a change to one of these has to be made on both sides.
 */
#include "synthetic_document.h"

#include "docx/package/package_writer.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumora::bench {

namespace {

constexpr std::string_view declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view wml = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Serves twice: as the namespace of the r: prefix in the main part, and as the base to which a
// name such as "/styles" is added to form a relationship type.
constexpr std::string_view rel_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A small deterministic generator, so generated sets are reproducible.
class Random {
public:
    // The product wraps at 32 bits, which is well defined for unsigned numbers, and spreads
    // neighbouring seeds far apart: seed 1 starts at 2654435762, seed 2 at 1013904227. Seed 0 is
    // valid too and starts at 1.
    explicit Random(unsigned seed) : state_(seed * 2654435761u + 1u) {}
    unsigned next(unsigned bound)
    {
        // A linear congruential step modulo 2 to the power of 64. The low bits of such a generator
        // repeat after short periods, so only the top 31 bits are used.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // The result lies between 0 and bound - 1, and the bound must not be 0.
        return static_cast<unsigned>(state_ >> 33) % bound;
    }

private:
    unsigned long long state_;
};

// Pieces are drawn by index within the size of the array, so adding, removing or moving one
// changes the documents that a given seed produces. The text goes into the XML unescaped, so a
// piece must not contain "<" or "&".
constexpr std::array<std::string_view, 12> chinese{
    "本公司于",     "根据合同约定", "合作条款",   "项目进度报告", "双方同意", "在本年度内",
    "技术规范要求", "会议纪要",     "第三方审计", "质量管理体系", "数据安全", "附件所列"};
constexpr std::array<std::string_view, 8> latin{"Vellumora ", "ISO 9001 ", "the contract ",
                                                "Q3 review ", "API v2 ",   "PDF ",
                                                "budget ",    "milestone "};
// The empty first entry stands for a run without any formatting, about one in five.
constexpr std::array<std::string_view, 5> run_properties{
    "", "<w:b/>", "<w:i/>", "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"黑体\"/>",
    "<w:color w:val=\"1F4E79\"/><w:sz w:val=\"24\"/>"};
constexpr std::array<std::string_view, 10> numerals{"一", "二", "三", "四", "五",
                                                    "六", "七", "八", "九", "十"};

void append_run(std::string& xml, std::string_view properties, const std::string& text)
{
    xml += "<w:r>";
    // No properties element is written for an empty list, so plain runs look as they do in a
    // document that never had direct formatting.
    if (!properties.empty()) {
        xml += "<w:rPr>";
        xml += properties;
        xml += "</w:rPr>";
    }
    xml += "<w:t xml:space=\"preserve\">";
    xml += text;
    xml += "</w:t></w:r>";
}

std::string sentence(Random& random)
{
    std::string text;
    // Gives two to five pieces.
    const unsigned words = 2 + random.next(4);
    for (unsigned i = 0; i < words; ++i) {
        // Each piece costs two draws, first the pool and then the entry. The condition is
        // evaluated before either branch, so this order is fixed. About a third of the pieces are
        // Latin.
        text += random.next(3) == 0 ? latin[random.next(latin.size())]
                                    : chinese[random.next(chinese.size())];
    }
    // About one sentence in four ends in a year between 2000 and 2029, such as 2012年, which gives
    // rules that look for digits before 年 something to find.
    if (random.next(4) == 0) {
        text += std::to_string(2000 + random.next(30)) + "年";
    }
    return text + "。";
}

void append_body_paragraph(std::string& xml, Random& random, bool numbered)
{
    xml += "<w:p>";
    if (numbered) {
        // The style id must exist in styles_part, and numbering id 1 with level 0 in
        // numbering_part.
        xml +=
            "<w:pPr><w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"0\"/>"
            "<w:numId w:val=\"1\"/></w:numPr></w:pPr>";
    }
    const unsigned runs = 2 + random.next(4);
    for (unsigned i = 0; i < runs; ++i) {
        // The text is drawn first, as GCC evaluated the arguments when the
        // recorded documents were made: the order is the compiler's choice.
        const std::string text = sentence(random);
        append_run(xml, run_properties[random.next(run_properties.size())], text);
    }
    xml += "</w:p>";
}

// Writes two rows of two cells with one paragraph in each, because a table cell must contain a
// paragraph. The table takes a single position in the count of document_part although it adds four
// paragraphs.
void append_table(std::string& xml, Random& random)
{
    xml +=
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
        "<w:gridCol w:w=\"4000\"/><w:gridCol w:w=\"4000\"/></w:tblGrid>";
    for (int row = 0; row < 2; ++row) {
        xml += "<w:tr>";
        for (int column = 0; column < 2; ++column) {
            xml += "<w:tc><w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr><w:p>";
            append_run(xml, "", sentence(random));
            xml += "</w:p></w:tc>";
        }
        xml += "</w:tr>";
    }
    xml += "</w:tbl>";
}

std::string document_part(int paragraphs, Random& random)
{
    std::string xml(declaration);
    xml += "<w:document xmlns:w=\"";
    xml += wml;
    xml += "\" xmlns:r=\"";
    xml += rel_ns;
    xml += "\"><w:body>";
    int chapter = 0;
    for (int i = 0; i < paragraphs; ++i) {
        // The order of the tests decides where positions overlap: 80 would be an empty paragraph,
        // as 80 % 7 is 3, but the table test comes first. 100 positions give 4 headings, 2 tables,
        // 13 empty paragraphs and 81 body paragraphs.
        if (i % 25 == 0) {
            // The first ten chapters use Chinese numerals and later ones digits: chapter 0 becomes
            // 第一章, chapter 10 becomes 第11章. The test also keeps the index inside the array of ten.
            const std::string number =
                chapter < 10 ? std::string(numerals[chapter]) : std::to_string(chapter + 1);
            xml += "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>";
            append_run(xml, "", "第" + number + "章 总则");
            xml += "</w:p>";
            ++chapter;
        } else if (i % 50 == 30) {
            append_table(xml, random);
        } else if (i % 7 == 3) {
            xml += "<w:p/>";
        } else {
            // The first three positions of each ten become list items where no earlier test takes
            // them: 20, 21 and 22 are numbered, while of 10, 11 and 12 the first is an empty
            // paragraph.
            append_body_paragraph(xml, random, i % 10 < 3);
        }
    }
    // The section properties must be the last element of the body. rId3 and rId4 are the header
    // and the footer only because of the order in document_relationships.
    xml +=
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/>"
        "<w:footerReference w:type=\"default\" r:id=\"rId4\"/>"
        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" "
        "w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    return xml;
}

std::string styles_part()
{
    std::string xml(declaration);
    xml += "<w:styles xmlns:w=\"";
    xml += wml;
    xml +=
        "\"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" "
        "w:eastAsiaTheme=\"minorEastAsia\" w:hAnsiTheme=\"minorHAnsi\"/><w:sz w:val=\"21\"/>"
        "</w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
        "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>";
    // Outline levels count from 0, so Heading1 gets 0. Sizes are in half-points: 36 - 4 x 1 = 32
    // is 16 pt for level 1, followed by 14 pt and 12 pt.
    for (int level = 1; level <= 3; ++level) {
        const std::string n = std::to_string(level);
        xml += "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + n +
               "\"><w:name w:val=\"heading " + n +
               "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
               "<w:pPr><w:keepNext/><w:outlineLvl w:val=\"" +
               std::to_string(level - 1) + "\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"" +
               std::to_string(36 - 4 * level) + "\"/></w:rPr></w:style>";
    }
    xml +=
        "<w:style w:type=\"paragraph\" w:styleId=\"ListParagraph\">"
        "<w:name w:val=\"List Paragraph\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:ind w:left=\"720\"/></w:pPr></w:style>"
        "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
        "<w:name w:val=\"Default Paragraph Font\"/><w:semiHidden/></w:style></w:styles>";
    return xml;
}

std::string numbering_part()
{
    std::string xml(declaration);
    xml += "<w:numbering xmlns:w=\"";
    xml += wml;
    // List paragraphs name numId 1, which leads to abstract list 0 and its only level, shown as
    // "1.", "2." and so on. The schema wants the abstract list before the number that uses it.
    xml +=
        "\"><w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/>"
        "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/>"
        "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
    return xml;
}

std::string header_or_footer(std::string_view element, std::string_view text)
{
    std::string xml(declaration);
    // The element name, "hdr" or "ftr", is used for both the opening and the closing tag, and the
    // text is inserted without escaping.
    xml += "<w:";
    xml += element;
    xml += " xmlns:w=\"";
    xml += wml;
    xml += "\"><w:p><w:r><w:t>";
    xml += text;
    xml += "</w:t></w:r></w:p></w:";
    xml += element;
    xml += ">";
    return xml;
}

std::string content_types()
{
    const std::string main = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    std::string xml(declaration);
    xml +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // The default for "xml" is only a general type, so each Word part needs its own override. A
    // part added to the package needs a line here and a target in document_relationships.
    for (const auto& [part, type] : std::array<std::pair<std::string_view, std::string_view>, 5>{{
             {"document", "document.main+xml"},
             {"styles", "styles+xml"},
             {"numbering", "numbering+xml"},
             {"header1", "header+xml"},
             {"footer1", "footer+xml"},
         }}) {
        xml += "<Override PartName=\"/word/" + std::string(part) + ".xml\" ContentType=\"" + main +
               std::string(type) + "\"/>";
    }
    xml += "</Types>";
    return xml;
}

std::string package_relationships()
{
    std::string xml(declaration);
    xml +=
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"";
    xml += rel_ns;
    // The target is relative to the root of the package, whereas the targets in
    // document_relationships are relative to the word folder.
    xml += "/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    return xml;
}

std::string document_relationships()
{
    std::string xml(declaration);
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // The position fixes the id: index 0 becomes rId1, so the styles are rId1, the numbering rId2,
    // the header rId3 and the footer rId4. New targets belong at the end, since the main part
    // refers to rId3 and rId4 by number.
    const std::array<std::pair<std::string_view, std::string_view>, 4> targets{{
        {"styles", "styles.xml"},
        {"numbering", "numbering.xml"},
        {"header", "header1.xml"},
        {"footer", "footer1.xml"},
    }};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" +
               std::string(rel_ns) + "/" + std::string(targets[i].first) + "\" Target=\"" +
               std::string(targets[i].second) + "\"/>";
    }
    xml += "</Relationships>";
    return xml;
}

}  // namespace

std::size_t write_synthetic_document(const std::filesystem::path& path, int paragraphs,
                                     unsigned seed)
{
    Random random(seed);
    std::string document = document_part(paragraphs, random);
    // The size is taken before the string is moved into the package below. It is the uncompressed
    // length in bytes, which callers use for their throughput figures.
    const std::size_t size = document.size();
    docx::write_package(path, {
                                  {"[Content_Types].xml", content_types()},
                                  {"_rels/.rels", package_relationships()},
                                  {"word/document.xml", std::move(document)},
                                  {"word/_rels/document.xml.rels", document_relationships()},
                                  {"word/styles.xml", styles_part()},
                                  {"word/numbering.xml", numbering_part()},
                                  {"word/header1.xml", header_or_footer("hdr", "页眉 Vellumora")},
                                  {"word/footer1.xml", header_or_footer("ftr", "页脚 第 1 页")},
                              });
    return size;
}

}  // namespace vellumora::bench
