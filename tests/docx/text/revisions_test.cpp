/*
 * Resolves tracked changes by accepting or rejecting them and compares the XML that is then saved
 * with the XML expected. A table of cases gives a body, its two outcomes and the number of
 * revisions; one parameterised test runs each case both ways, opening the input afresh for each
 * choice and going through a save, so that the written part is what gets compared. A second test
 * puts one revision into each of six parts and checks that rejecting leaves no trace of them.
 */
#include "docx/text/revisions.h"

#include "docx/document.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumora::docx {
namespace {

using testing::StoryPart;
using testing::TempDir;

// The body's children as the saved main part holds them.
std::string saved_body(const std::filesystem::path& path)
{
    const std::string xml = testing::read_part(path, "word/document.xml");
    // Eight is the length of the start tag, which has to be written without attributes to be
    // found; the result begins right behind it. The closing tag is searched from the end, so the
    // slice takes in all the children.
    const std::size_t start = xml.find("<w:body>") + 8;
    return xml.substr(start, xml.rfind("</w:body>") - start);
}

// One document body and what it must become. The strings are compared character for character with
// the saved part, so the expected ones have to follow the writer's form, such as a self-closing
// element for an empty paragraph.
struct RevisionCase {
    const char* name;
    std::string body;
    std::string accepted;
    std::string rejected;
    // One number for both choices, as a revision counts whether it is kept or undone. The markers
    // of a move's range do not count: the move case has six such elements in all but expects 2,
    // one for moveFrom and one for moveTo.
    std::size_t count;
};

std::string r(std::string_view text) { return "<w:r><w:t>" + std::string(text) + "</w:t></w:r>"; }
// Takes markup, not text: runs, revisions or paragraph properties, which have to come first. An
// empty argument writes a start and an end tag, which the saved part gives back as one
// self-closing element.
std::string p(std::string_view content) { return "<w:p>" + std::string(content) + "</w:p>"; }

const std::string by = R"( w:author="A" w:date="2026-01-01T00:00:00Z")";

class Resolve : public ::testing::TestWithParam<RevisionCase> {};

TEST_P(Resolve, AcceptedAndRejectedAsWordDoes)
{
    const RevisionCase& c = GetParam();
    const TempDir dir;
    testing::write_docx(dir.path() / "in.docx", c.body);
    for (const RevisionChoice choice : {RevisionChoice::accept, RevisionChoice::reject}) {
        const bool accept = choice == RevisionChoice::accept;
        // Opened anew for each choice, because the first resolution changes the open document and
        // leaves nothing for the second to resolve.
        Document doc = testing::open_document(dir.path() / "in.docx");
        EXPECT_EQ(resolve_revisions(doc, choice), c.count) << (accept ? "accept" : "reject");
        doc.save(dir.path() / "out.docx");
        // Both choices save under the same name, so the comparison has to come before the next
        // round overwrites the file.
        EXPECT_EQ(saved_body(dir.path() / "out.docx"), accept ? c.accepted : c.rejected)
            << (accept ? "accept" : "reject");
    }
}

// Some outcomes follow from how revisions nest. Rejecting a deletion turns delText and
// delInstrText back into t and instrText. Where a deletion stands inside an insertion, rejecting
// drops A and B together and leaves an empty paragraph, yet both revisions count. In the table
// case rejecting removes the first row with the row and cell property changes in it, and these
// still count: one table, one row and one cell change, two inserted rows and one deleted row make
// 6.
INSTANTIATE_TEST_SUITE_P(
    Revisions, Resolve,
    ::testing::Values(
        RevisionCase{"insertion_and_deletion",
                     p(r("A") + "<w:ins w:id=\"1\"" + by + ">" + r("B") + "</w:ins><w:del w:id=\"2\"" +
                       by + "><w:r><w:delText>C</w:delText></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/>"
                            "<w:delInstrText>PAGE</w:delInstrText></w:r></w:del>"),
                     p(r("A") + r("B")),
                     p(r("A") + "<w:r><w:t>C</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/>"
                                "<w:instrText>PAGE</w:instrText></w:r>"),
                     2},
        // Another author deleted part of an insertion.
        RevisionCase{"deletion_inside_insertion",
                     p("<w:ins w:id=\"1\"" + by + ">" + r("A") + "<w:del w:id=\"2\"" + by +
                       "><w:r><w:delText>B</w:delText></w:r></w:del></w:ins>"),
                     p(r("A")), "<w:p/>", 2},
        RevisionCase{"move_with_its_ranges",
                     p("<w:moveFromRangeStart w:id=\"1\" w:name=\"m\"" + by + "/><w:moveFrom w:id=\"2\"" +
                       by + ">" + r("X") + "</w:moveFrom><w:moveFromRangeEnd w:id=\"1\"/>" + r("Y")) +
                         p(r("Z") + "<w:moveToRangeStart w:id=\"3\" w:name=\"m\"" + by +
                           "/><w:moveTo w:id=\"4\"" + by + ">" + r("X") +
                           "</w:moveTo><w:moveToRangeEnd w:id=\"3\"/>"),
                     p(r("Y")) + p(r("Z") + r("X")), p(r("X") + r("Y")) + p(r("Z")), 2},
        RevisionCase{"run_properties",
                     p("<w:r><w:rPr><w:b/><w:rPrChange w:id=\"1\"" + by +
                       "><w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr><w:t>A</w:t></w:r>"),
                     p("<w:r><w:rPr><w:b/></w:rPr><w:t>A</w:t></w:r>"),
                     p("<w:r><w:rPr><w:i/></w:rPr><w:t>A</w:t></w:r>"), 1},
        // The old paragraph properties take the place of the new ones, before
        // the mark's properties and the section, which they do not record.
        RevisionCase{"paragraph_properties",
                     p("<w:pPr><w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"center\"/><w:rPr><w:b/>"
                       "<w:rPrChange w:id=\"1\"" + by + "><w:rPr/></w:rPrChange></w:rPr><w:sectPr/>"
                       "<w:pPrChange w:id=\"2\"" + by + "><w:pPr><w:ind w:left=\"10\"/></w:pPr>"
                       "</w:pPrChange></w:pPr>" + r("A")),
                     p("<w:pPr><w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"center\"/><w:rPr><w:b/>"
                       "</w:rPr><w:sectPr/></w:pPr>" + r("A")),
                     p("<w:pPr><w:ind w:left=\"10\"/><w:rPr/><w:sectPr/></w:pPr>" + r("A")), 2},
        // A deleted mark joins the paragraph to the next one, past the
        // bookmark between them; the joined paragraph keeps the next one's
        // properties.
        RevisionCase{"deleted_paragraph_mark",
                     p("<w:pPr><w:jc w:val=\"left\"/><w:rPr><w:del w:id=\"1\"" + by +
                       "/></w:rPr></w:pPr>" + r("A")) +
                         "<w:bookmarkStart w:id=\"0\" w:name=\"b\"/>" +
                         p("<w:pPr><w:jc w:val=\"right\"/></w:pPr>" + r("B")),
                     "<w:bookmarkStart w:id=\"0\" w:name=\"b\"/>" +
                         p("<w:pPr><w:jc w:val=\"right\"/></w:pPr>" + r("A") + r("B")),
                     p("<w:pPr><w:jc w:val=\"left\"/></w:pPr>" + r("A")) +
                         "<w:bookmarkStart w:id=\"0\" w:name=\"b\"/>" +
                         p("<w:pPr><w:jc w:val=\"right\"/></w:pPr>" + r("B")),
                     1},
        // An inserted paragraph, its mark and text: rejected, nothing of it
        // stays, and two joins in a row end in the last paragraph.
        RevisionCase{"inserted_paragraphs",
                     p("<w:pPr><w:rPr><w:ins w:id=\"1\"" + by + "/></w:rPr></w:pPr><w:ins w:id=\"2\"" +
                       by + ">" + r("N") + "</w:ins>") +
                         p("<w:pPr><w:rPr><w:ins w:id=\"3\"" + by + "/><w:b/></w:rPr></w:pPr>" +
                           r("A")) +
                         p(r("B")),
                     p(r("N")) + p("<w:pPr><w:rPr><w:b/></w:rPr></w:pPr>" + r("A")) + p(r("B")),
                     p(r("A") + r("B")), 3},
        // No paragraph follows: the mark alone goes.
        RevisionCase{"deleted_mark_before_a_table",
                     p("<w:pPr><w:rPr><w:del w:id=\"1\"" + by + "/></w:rPr></w:pPr>" + r("A")) +
                         "<w:tbl><w:tr><w:tc>" + p(r("T")) + "</w:tc></w:tr></w:tbl>",
                     p(r("A")) + "<w:tbl><w:tr><w:tc>" + p(r("T")) + "</w:tc></w:tr></w:tbl>",
                     p(r("A")) + "<w:tbl><w:tr><w:tc>" + p(r("T")) + "</w:tc></w:tr></w:tbl>",
                     1},
        // Rows: an inserted one goes on rejecting, a deleted one on
        // accepting, and a table left without rows goes too. The old row
        // and cell properties come before the row's marks.
        RevisionCase{"table_rows_and_properties",
                     "<w:tbl><w:tblPr><w:jc w:val=\"center\"/><w:tblPrChange w:id=\"1\"" + by +
                         "><w:tblPr/></w:tblPrChange></w:tblPr><w:tr><w:trPr><w:cantSplit/>"
                         "<w:ins w:id=\"2\"" + by + "/><w:trPrChange w:id=\"3\"" + by +
                         "><w:trPr><w:tblHeader/></w:trPr></w:trPrChange></w:trPr><w:tc><w:tcPr>"
                         "<w:tcW w:w=\"5\"/><w:tcPrChange w:id=\"4\"" + by +
                         "><w:tcPr><w:tcW w:w=\"6\"/></w:tcPr></w:tcPrChange></w:tcPr>" + p(r("I")) +
                         "</w:tc></w:tr><w:tr><w:trPr><w:del w:id=\"5\"" + by + "/></w:trPr><w:tc>" +
                         p(r("D")) + "</w:tc></w:tr></w:tbl>" +
                         "<w:tbl><w:tr><w:trPr><w:ins w:id=\"6\"" + by + "/></w:trPr><w:tc>" + p(r("X")) +
                         "</w:tc></w:tr></w:tbl>" + p(""),
                     "<w:tbl><w:tblPr><w:jc w:val=\"center\"/></w:tblPr><w:tr><w:trPr><w:cantSplit/>"
                     "</w:trPr><w:tc><w:tcPr><w:tcW w:w=\"5\"/></w:tcPr>" + p(r("I")) +
                         "</w:tc></w:tr></w:tbl><w:tbl><w:tr><w:trPr/><w:tc>" + p(r("X")) +
                         "</w:tc></w:tr></w:tbl><w:p/>",
                     "<w:tbl><w:tblPr/><w:tr><w:trPr/><w:tc>" + p(r("D")) + "</w:tc></w:tr></w:tbl><w:p/>",
                     6},
        RevisionCase{"section_properties",
                     "<w:sectPr><w:pgSz w:w=\"100\"/><w:sectPrChange w:id=\"1\"" + by +
                         "><w:sectPr><w:pgSz w:w=\"200\"/><w:cols/></w:sectPr></w:sectPrChange></w:sectPr>",
                     "<w:sectPr><w:pgSz w:w=\"100\"/></w:sectPr>",
                     "<w:sectPr><w:pgSz w:w=\"200\"/><w:cols/></w:sectPr>", 1}),
    [](const ::testing::TestParamInfo<RevisionCase>& info) { return std::string(info.param.name); });

// Every story holds revisions of its own: the headers, the notes, the
// comments, the styles and the numbering are resolved with the body.
TEST(Revisions, EveryStoryIsResolved)
{
    const TempDir dir;
    // The same insertion goes into the body, the header, the footnote and the comment, so its id 9
    // repeats across parts, and each copy must still be resolved and counted by itself.
    const std::string ins = "<w:ins w:id=\"9\"" + by + ">" + r("new") + "</w:ins>";
    // The record sits in a style's run properties, away from any paragraph, so a walk over
    // paragraphs alone would miss it.
    const std::string styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles xmlns:w=\"" +
        std::string(testing::wml_namespace) +
        "\"><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
        "<w:rPr><w:b/><w:rPrChange w:id=\"7\"" + by + "><w:rPr/></w:rPrChange></w:rPr></w:style></w:styles>";
    const std::string numbering =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering xmlns:w=\"" +
        std::string(testing::wml_namespace) +
        "\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:pPr><w:ind w:left=\"1\"/>"
        "<w:pPrChange w:id=\"8\"" + by + "><w:pPr/></w:pPrChange></w:pPr></w:lvl></w:abstractNum></w:numbering>";
    testing::write_docx(
        dir.path() / "in.docx", p(r("body") + ins), styles, numbering,
        {StoryPart{"header", "header1.xml", testing::story_xml("hdr", p(ins))},
         StoryPart{"footnotes", "footnotes.xml",
                   testing::story_xml("footnotes", "<w:footnote w:id=\"1\">" + p(ins) + "</w:footnote>")},
         StoryPart{"comments", "comments.xml",
                   testing::story_xml("comments", "<w:comment w:id=\"0\">" + p(ins) + "</w:comment>")}});
    Document doc = testing::open_document(dir.path() / "in.docx");
    // Four copies of the insertion plus the records in the style and the numbering level make 6.
    EXPECT_EQ(resolve_revisions(doc, RevisionChoice::reject), 6U);
    doc.save(dir.path() / "out.docx");
    for (const char* part : {"word/document.xml", "word/styles.xml", "word/numbering.xml",
                             "word/header1.xml", "word/footnotes.xml", "word/comments.xml"}) {
        const std::string xml = testing::read_part(dir.path() / "out.docx", part);
        // Matches the end of rPrChange and pPrChange alike, so one search covers both the styles
        // and the numbering.
        EXPECT_EQ(xml.find("Change"), std::string::npos) << part;
        // A plain substring, which w:instrText would match too; the input must therefore hold no
        // field instructions.
        EXPECT_EQ(xml.find("w:ins"), std::string::npos) << part;
        // Rejecting must take the inserted text along with its wrapper. Accepting would pass the
        // two searches above and fail here, in the four parts that hold the insertion.
        EXPECT_EQ(xml.find("new"), std::string::npos) << part;
    }
    // The comment itself has to outlive the insertion rejected in it. The space in the search
    // keeps the root element, w:comments, from matching.
    EXPECT_NE(testing::read_part(dir.path() / "out.docx", "word/comments.xml").find("w:comment "),
              std::string::npos);
}

}  // namespace
}  // namespace vellumora::docx
