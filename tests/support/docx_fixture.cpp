/*
 * Builds small .docx packages from XML strings and looks into saved ones. The string builders
 * return whole parts; write_docx joins them with content types and relationships into one list of
 * entries for docx::write_package. The remaining functions work on packages that already exist: as
 * a parsed document, as the content of one part, or as the raw bytes of one entry. Caller text
 * goes into the XML unescaped, so it must already be well-formed. The memory budget in
 * open_document is the only state that outlives a call.
 */
#include "support/docx_fixture.h"

#include "docx/package/memory_budget.h"
#include "docx/package/package_reader.h"
#include "docx/package/package_writer.h"

#include <zip.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace vellumora::testing {
namespace {

constexpr std::string_view declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Outline levels count from 0 and w:sz counts half-points, so level 1 gives outline level 0 and
// size 32 (16 pt), and level 3 gives outline level 2 and size 24 (12 pt). The size formula stays
// positive only up to level 8.
std::string heading_style(int level)
{
    const std::string number = std::to_string(level);
    return "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + number +
           "\"><w:name w:val=\"heading " + number +
           "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
           "<w:pPr><w:keepNext/><w:outlineLvl w:val=\"" +
           std::to_string(level - 1) + "\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"" +
           std::to_string(36 - 4 * level) + "\"/></w:rPr></w:style>";
}

}  // namespace

std::string standard_styles_xml()
{
    std::string xml(declaration);
    xml += "<w:styles xmlns:w=\"";
    xml += wml_namespace;
    // Size 21 is in half-points, so text without a size of its own is 10.5 pt.
    xml +=
        "\"><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"21\"/></w:rPr></w:rPrDefault>"
        "</w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
        "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>";
    for (int level = 1; level <= 3; ++level) {
        xml += heading_style(level);
    }
    xml +=
        "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
        "<w:basedOn w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
        "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/>"
        "<w:semiHidden/></w:style>"
        "</w:styles>";
    return xml;
}

// Namespaces beside w that text boxes, their fallbacks and references use.
constexpr std::string_view story_namespaces =
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\""
    " mc:Ignorable=\"wps\"";

std::string story_xml(std::string_view root, std::string_view content)
{
    std::string xml(declaration);
    xml += "<w:" + std::string(root) + " xmlns:w=\"" + std::string(wml_namespace) + "\"";
    // mc:Ignorable lists prefixes, not namespace names, so each prefix in it must be bound where
    // it is used; the constant binds wps on this same root element.
    xml += story_namespaces;
    xml += ">" + std::string(content) + "</w:" + std::string(root) + ">";
    return xml;
}

// Lists take two steps: a paragraph names numId 1, and that w:num points to abstractNumId 0, which
// holds the level. "%1" stands for the counter of the first level, so the labels run "1.", "2.",
// "3.". The schema wants every w:abstractNum before the first w:num.
std::string decimal_numbering_xml()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:numbering xmlns:w=\"" +
           std::string(wml_namespace) +
           "\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
           "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
           "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
}

// Only the prefix w is bound here, unlike in story_xml; a body that uses r, wp or another prefix
// has to declare it on its own elements.
std::string document_xml(std::string_view body_xml)
{
    std::string xml(declaration);
    xml += "<w:document xmlns:w=\"";
    xml += wml_namespace;
    xml += "\"><w:body>";
    xml += body_xml;
    xml += "</w:body></w:document>";
    return xml;
}

// An optional part must appear in three places that agree: its content type, its relationship from
// the main part, and its entry. A new kind of part needs all three. Only std::nullopt leaves a
// part out; an empty string still writes an empty one.
void write_docx(const std::filesystem::path& path, std::string_view body_xml,
                const std::optional<std::string>& styles_xml,
                const std::optional<std::string>& numbering_xml,
                const std::vector<StoryPart>& stories)
{
    std::string content_types(declaration);
    content_types +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>";
    if (styles_xml) {
        content_types +=
            "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>";
    }
    if (numbering_xml) {
        content_types +=
            "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>";
    }
    // The default for the xml extension is plain application/xml, so each story needs an Override
    // to be known by its kind: the relationship "header" gives a type ending in
    // "wordprocessingml.header+xml". Names must differ between stories, since a part name may have
    // only one Override.
    for (const StoryPart& story : stories) {
        content_types += "<Override PartName=\"/word/" + story.name +
                         "\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.wordprocessingml." +
                         story.relationship + "+xml\"/>";
    }
    content_types += "</Types>";

    std::string package_rels(declaration);
    package_rels +=
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";

    std::string document_rels(declaration);
    document_rels +=
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Targets resolve against the folder of word/document.xml, hence "styles.xml" here but
    // "word/document.xml" in the package relationships, which resolve against the root.
    if (styles_xml) {
        document_rels +=
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships/styles\" Target=\"styles.xml\"/>";
    }
    if (numbering_xml) {
        document_rels +=
            "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships/numbering\" Target=\"numbering.xml\"/>";
    }
    // Ids must be unique within one relationships part; the prefix rIdS keeps stories clear of
    // rId1 and rId2. The counter rises before use, so the first story is rIdS1.
    std::size_t number = 0;
    for (const StoryPart& story : stories) {
        document_rels += "<Relationship Id=\"rIdS" + std::to_string(++number) +
                         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                         "2006/relationships/" +
                         story.relationship + "\" Target=\"" + story.name + "\"/>";
    }
    document_rels += "</Relationships>";

    // Entry names in the archive carry no leading slash, whereas PartName in the content types
    // does.
    std::vector<std::pair<std::string, std::string>> entries{
        {"[Content_Types].xml", content_types},
        {"_rels/.rels", package_rels},
        {"word/document.xml", document_xml(body_xml)},
        {"word/_rels/document.xml.rels", document_rels},
    };
    if (styles_xml) {
        entries.emplace_back("word/styles.xml", *styles_xml);
    }
    if (numbering_xml) {
        entries.emplace_back("word/numbering.xml", *numbering_xml);
    }
    for (const StoryPart& story : stories) {
        entries.emplace_back("word/" + story.name, story.xml);
    }
    docx::write_package(path, entries);
}

std::string read_part(const std::filesystem::path& docx, std::string_view part_name)
{
    // The package is opened anew on each call, so the result shows the file as it is on disk now.
    const auto package = docx::PackageReader::open(docx);
    const auto index = package.find(part_name);
    if (!index) {
        throw std::runtime_error("no part " + std::string(part_name) + " in the package");
    }
    return package.read(*index);
}

docx::Document open_document(const std::filesystem::path& path, docx::Document::Contents contents)
{
    // Built on the first call and kept until the program ends, so the budget outlives the
    // documents that tests open against it.
    static docx::MemoryBudget budget;
    return docx::Document::open(path, budget, contents);
}

std::string stored_bytes(const docx::PackageReader& package, std::size_t index)
{
    // ZIP_FL_COMPRESSED makes libzip hand over the data as stored, without inflating it.
    zip_file_t* file = zip_fopen_index(package.handle(), index, ZIP_FL_COMPRESSED);
    if (file == nullptr) {
        throw std::runtime_error("cannot open entry " + package.entry_name(index));
    }
    std::string content;
    char buffer[8192];
    zip_int64_t count = 0;
    // zip_fread returns 0 at the end and a negative count on failure. Both end the loop, so count
    // is kept outside it to tell them apart afterwards.
    while ((count = zip_fread(file, buffer, sizeof buffer)) > 0) {
        // The explicit length matters: compressed data may hold zero bytes.
        content.append(buffer, static_cast<std::size_t>(count));
    }
    // Closing comes before the check so that the failure path releases the handle too.
    zip_fclose(file);
    if (count < 0) {
        throw std::runtime_error("cannot read entry " + package.entry_name(index));
    }
    return content;
}

}  // namespace vellumora::testing
