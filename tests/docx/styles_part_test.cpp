/*
 * Checks that a document without a styles part can be given one and saved so that it is found
 * again on opening. Each case builds a package from strings, adds the part, sets a font on the
 * returned style and saves; the result is then reopened, searched as markup and compared entry by
 * entry with the input. The cases vary what the package already says about styles in its
 * relationships and content types, since that decides the name of the new part and which entries
 * are rewritten. A final test covers a package that cannot be extended.
 */
#include "docx/document.h"
#include "docx/package/package_reader.h"
#include "docx/package/package_writer.h"
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "docx/xml/xml_part.h"
#include "platform/error.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vellumora::docx {
namespace {

using testing::TempDir;
using Entries = std::vector<std::pair<std::string, std::string>>;

constexpr const char* declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr const char* relationship_base =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Strict documents use other relationship types as well as another markup namespace, so a strict
// case has to pass this base and also convert its main part.
constexpr const char* strict_relationship_base =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/";
constexpr const char* styles_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";

// Extra declarations go last, after the one for the main part. Without the default for the rels
// extension, a relationships part has a type only if an override names it, which one case uses to
// check that a newly created one gets its own override.
std::string content_types(const std::string& declarations, bool default_for_relationships = true)
{
    return std::string(declaration) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" +
           (default_for_relationships
                ? "<Default Extension=\"rels\" "
                  "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                : "") +
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>" +
           declarations + "</Types>";
}

// Empty content gives a relationships part that exists but relates nothing, which is a different
// case from a package without that part.
std::string relationships(const std::string& content)
{
    return std::string(declaration) +
           "<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           content + "</Relationships>";
}

// The type is the short last word, such as styles, and is appended to the base, which ends in a
// slash. The cases use the result both as input and as the exact text expected in the output, so
// attribute order and spacing here must match what is saved.
std::string relationship(const std::string& id, const std::string& type, const std::string& target,
                         const char* base = relationship_base)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + base + type + "\" Target=\"" + target +
           "\"/>";
}

// Replaces the first occurrence of the transitional namespace, which in these documents is its
// declaration. The text must contain it: otherwise find returns npos and replace throws
// std::out_of_range.
std::string strict(std::string xml)
{
    const std::string transitional(testing::wml_namespace);
    xml.replace(xml.find(transitional), transitional.size(),
                "http://purl.oclc.org/ooxml/wordprocessingml/main");
    return xml;
}

// A package as tools that write no styles part leave it; `extra` comes after
// the content types, the package relationships and the main part.
Entries package(
    const std::string& types, const Entries& extra,
    const std::string& main = testing::document_xml("<w:p><w:r><w:t>text</w:t></w:r></w:p>"),
    const char* base = relationship_base)
{
    // The order is relied on elsewhere: the parameterized test reads the main part from index 2,
    // and the last test erases index 0 to remove the content types.
    Entries entries{
        {"[Content_Types].xml", types},
        {"_rels/.rels",
         relationships(relationship("rId1", "officeDocument", "word/document.xml", base))},
        {"word/document.xml", main},
    };
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

// A part unrelated to styles. Its relationship occupies rId1, so the new one has to take rId2.
const std::pair<std::string, std::string> settings{
    "word/settings.xml", std::string(declaration) + "<w:settings xmlns:w=\"" +
                             std::string(testing::wml_namespace) + "\"/>"};

// One package to add styles to, with what is expected of the saved result. The two text fields are
// searched for literally, so they hold complete elements rather than fragments.
struct Case {
    // Also becomes the last part of the test name, so it must be unique and consist of letters and
    // digits only.
    const char* name;
    Entries input;
    // Usually word/styles.xml. It is word/styles2.xml when that name is taken, and the target of
    // an existing styles relationship when that points to a usable name with no part behind it.
    std::string styles_part;             // where the new part is written
    // Entries not listed must keep their stored bytes exactly, and listed ones must change. A
    // relationships part that is created by saving does not belong here, because the input has no
    // such entry to compare with.
    std::vector<std::string> rewritten;  // entries of the input that change
    std::string in_relationships;        // what the main part's relationships now hold
    // A wrong declaration is corrected in place: in ContentTypeDeclaredWrongly the override keeps
    // its spelling /WORD/Styles.xml, and only its content type changes.
    std::string in_content_types;        // what the content types now hold
    // Names the case in test lists and failure messages.
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

// Carries no state of its own; it only gives the test below its parameter.
class NewStylesPart : public ::testing::TestWithParam<Case> {};

TEST_P(NewStylesPart, RelatedTypedAndTheRestCopied)
{
    const Case& c = GetParam();
    TempDir dir;
    write_package(dir / "in.docx", c.input);
    {
        Document document = testing::open_document(dir / "in.docx");
        // Guards the premise of the case: if the input already had styles, the checks that follow
        // would prove nothing about adding them.
        ASSERT_FALSE(document.styles_root());
        // Returns the new default paragraph style, which is edited before saving so that the font
        // shows the handle refers to the part that gets written.
        Style normal = document.add_styles_part();
        normal.set_font("宋体");
        // The paragraph names no style, so it must resolve to the new default at once, in the open
        // document, without saving and reopening first.
        EXPECT_EQ(document.paragraphs().body()[0].style_name(), "Normal");
        document.save(dir / "out.docx");
    }

    Document saved = testing::open_document(dir / "out.docx");
    EXPECT_EQ(saved.default_paragraph_style_name(), "Normal");
    EXPECT_EQ(saved.paragraphs().body()[0].style_name(), "Normal");
    EXPECT_EQ(VisibleText(saved.paragraphs().body()[0]).text(), "text");
    ASSERT_TRUE(saved.find_style("Normal"));
    // Reading by the expected name also checks where the part was put.
    const std::string styles = testing::read_part(dir / "out.docx", c.styles_part);
    EXPECT_NE(styles.find("<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                          "<w:name w:val=\"Normal\"/><w:qFormat/><w:rPr><w:rFonts "
                          "w:ascii=\"宋体\" w:hAnsi=\"宋体\" w:eastAsia=\"宋体\"/></w:rPr>"),
              std::string::npos)
        << styles;
    // The styles are in the main part's namespace, strict or transitional.
    const std::string& main = c.input[2].second;
    // Cuts the whole declaration out of the main part, from xmlns:w up to and including the
    // closing quote. The 9 skips the attribute name, the equals sign and the opening quote, so
    // that the search finds the closing one.
    const auto from = main.find("xmlns:w=\"");
    const std::string binding = main.substr(from, main.find('"', from + 9) + 1 - from);
    EXPECT_NE(styles.find(binding), std::string::npos) << styles;
    EXPECT_NE(testing::read_part(dir / "out.docx", "word/_rels/document.xml.rels")
                  .find(c.in_relationships),
              std::string::npos);
    const std::string types = testing::read_part(dir / "out.docx", "[Content_Types].xml");
    EXPECT_NE(types.find(c.in_content_types), std::string::npos) << types;
    // The searches above look at text only; parsing shows that the edited content types are still
    // well-formed as a whole.
    EXPECT_NO_THROW(XmlPart::parse("[Content_Types].xml", types));

    // From here on the two packages are compared entry by entry. Each entry of the output is
    // either new, copied with its stored bytes unchanged, or listed as rewritten and then really
    // different in content.
    const PackageReader in = PackageReader::open(dir / "in.docx");
    const PackageReader out = PackageReader::open(dir / "out.docx");
    std::vector<std::string> added;
    for (std::size_t index = 0; index < out.entry_count(); ++index) {
        const std::string name = out.entry_name(index);
        const auto before = in.find(name);
        if (!before) {
            added.push_back(name);
        } else if (std::ranges::find(c.rewritten, name) == c.rewritten.end()) {
            EXPECT_EQ(testing::stored_bytes(out, index), testing::stored_bytes(in, *before))
                << name;
        } else {
            EXPECT_NE(out.read(index), in.read(*before)) << name;
        }
    }
    // The comparison at the end is ordered. Where the input had no relationships part for the main
    // document, the new one has to come before the styles part in the package.
    std::vector<std::string> expected_added{c.styles_part};
    if (!in.find("word/_rels/document.xml.rels")) {
        expected_added.insert(expected_added.begin(), "word/_rels/document.xml.rels");
    }
    EXPECT_EQ(added, expected_added);
}

// The override expected for the usual part name. ContentTypeDeclaredAlready also uses it as input,
// and there the content types must stay untouched.
const std::string styles_override =
    "<Override PartName=\"/word/styles.xml\" ContentType=\"" + std::string(styles_type) + "\"/>";

// A new relationship takes a free id: rId2 where rId1 is present, even if that is a styles
// relationship with an unusable target. A usable target without a part is filled instead: rId7
// stays, word/ownStyles.xml is created and the relationships are not rewritten. A name counts as
// taken if a part has it or if parts lie below it, so both word/styles.xml and word/styles.xml/x
// lead to styles2.xml. Relationship targets are relative to the word folder unless they start with
// a slash.
INSTANTIATE_TEST_SUITE_P(
    Packages, NewStylesPart,
    ::testing::Values(
        Case{"WithoutStylesRelationship",
             package(content_types(""),
                     {{"word/_rels/document.xml.rels",
                       relationships(relationship("rId1", "settings", "settings.xml"))},
                      settings}),
             "word/styles.xml",
             {"[Content_Types].xml", "word/_rels/document.xml.rels"},
             relationship("rId2", "styles", "styles.xml"),
             styles_override},
        Case{"WithoutRelationshipsPart",
             package(content_types(""), {}),
             "word/styles.xml",
             {"[Content_Types].xml"},
             relationship("rId1", "styles", "styles.xml"),
             styles_override},
        Case{"ContentTypeDeclaredAlready",
             package(content_types(styles_override),
                     {{"word/_rels/document.xml.rels", relationships("")}}),
             "word/styles.xml",
             {"word/_rels/document.xml.rels"},
             relationship("rId1", "styles", "styles.xml"),
             styles_override},
        Case{"ContentTypeDeclaredWrongly",
             package(content_types("<Override PartName=\"/WORD/Styles.xml\" "
                                   "ContentType=\"application/xml\"/>"),
                     {}),
             "word/styles.xml",
             {"[Content_Types].xml"},
             relationship("rId1", "styles", "styles.xml"),
             "<Override PartName=\"/WORD/Styles.xml\" ContentType=\"" + std::string(styles_type) +
                 "\"/>"},
        Case{"RelationshipToAMissingPart",
             package(content_types(""),
                     {{"word/_rels/document.xml.rels",
                       relationships(relationship("rId7", "styles", "/word/ownStyles.xml"))}}),
             "word/ownStyles.xml",
             {"[Content_Types].xml"},
             relationship("rId7", "styles", "/word/ownStyles.xml"),
             "<Override PartName=\"/word/ownStyles.xml\" ContentType=\"" +
                 std::string(styles_type) + "\"/>"},
        Case{"NameTakenByAnUnrelatedPart",
             package(content_types(""), {{"word/_rels/document.xml.rels", relationships("")},
                                         {"word/styles.xml", "not a part Word reads"}}),
             "word/styles2.xml",
             {"[Content_Types].xml", "word/_rels/document.xml.rels"},
             relationship("rId1", "styles", "styles2.xml"),
             "<Override PartName=\"/word/styles2.xml\" ContentType=\"" + std::string(styles_type) +
                 "\"/>"},
        // A target that names a folder cannot be the new part's name, which
        // unzip would then have to make both a file and a folder.
        Case{"TargetWithoutName",
             package(content_types(""), {{"word/_rels/document.xml.rels",
                                          relationships(relationship("rId1", "styles", ""))}}),
             "word/styles.xml",
             {"[Content_Types].xml", "word/_rels/document.xml.rels"},
             relationship("rId2", "styles", "styles.xml"),
             styles_override},
        Case{
            "TargetEndingInASlash",
            package(content_types(""), {{"word/_rels/document.xml.rels",
                                         relationships(relationship("rId1", "styles", "media/"))}}),
            "word/styles.xml",
            {"[Content_Types].xml", "word/_rels/document.xml.rels"},
            relationship("rId2", "styles", "styles.xml"),
            styles_override},
        Case{"TargetIsTheFolderOfOtherParts",
             package(content_types(""), {{"word/_rels/document.xml.rels",
                                          relationships(relationship("rId1", "styles", "media"))},
                                         {"word/media/image1.png", "png"},
                                         {"word/styles.xml/x", "a part below the usual name"}}),
             "word/styles2.xml",
             {"[Content_Types].xml", "word/_rels/document.xml.rels"},
             relationship("rId2", "styles", "styles2.xml"),
             "<Override PartName=\"/word/styles2.xml\" ContentType=\"" + std::string(styles_type) +
                 "\"/>"},
        Case{"NoDefaultTypeForRelationships",
             package(content_types("<Override PartName=\"/_rels/.rels\" ContentType=\"application/"
                                   "vnd.openxmlformats-package.relationships+xml\"/>",
                                   false),
                     {}),
             "word/styles.xml",
             {"[Content_Types].xml"},
             relationship("rId1", "styles", "styles.xml"),
             "<Override PartName=\"/word/_rels/document.xml.rels\" ContentType=\"application/"
             "vnd.openxmlformats-package.relationships+xml\"/>" +
                 styles_override},
        Case{"StrictDocument",
             package(content_types(""), {},
                     strict(testing::document_xml("<w:p><w:r><w:t>text</w:t></w:r></w:p>")),
                     strict_relationship_base),
             "word/styles.xml",
             {"[Content_Types].xml"},
             relationship("rId1", "styles", "styles.xml", strict_relationship_base),
             styles_override}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain test can share the fixture's name because the parameterized tests are registered under
// Packages/NewStylesPart.
TEST(NewStylesPart, PackageWithoutContentTypesIsRefused)
{
    TempDir dir;
    Entries entries = package(content_types(""), {});
    // The first entry is the content types. Without them the document still opens, and the error
    // is expected only once a part has to be declared.
    entries.erase(entries.begin());
    write_package(dir / "in.docx", entries);
    Document document = testing::open_document(dir / "in.docx");
    try {
        document.add_styles_part();
        // Reached only if adding the part succeeded; it records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "不是有效的 .docx 文件: 找不到 [Content_Types].xml");
    }
}

}  // namespace
}  // namespace vellumora::docx
