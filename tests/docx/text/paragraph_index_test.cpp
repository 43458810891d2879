/*
 * Builds small Word documents from nested string fragments, saves them to a temporary directory,
 * opens them and checks which paragraphs the document's index reports, in what order and with
 * which place, mirror flag and number. Results are reduced to texts or tuples, so one matcher
 * compares a whole list. The tests also count how often stories are walked, which pins down the
 * caching, and cover an unreadable header, a paragraph restored from a saved copy and runs nested
 * in other elements.
 */
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"

#include "docx/document.h"
#include "platform/error.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace vellumora::docx {
namespace {

using ::testing::ElementsAre;
using testing::StoryPart;
using testing::TempDir;

std::string p(std::string_view text)
{
    return "<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>";
}

// A table of one cell. The content must be whole paragraphs or other blocks, as it lands straight
// in the cell; passing another table gives the nested case.
std::string table(std::string_view content)
{
    return "<w:tbl><w:tblPr/><w:tr><w:tc><w:tcPr/>" + std::string(content) +
           "</w:tc></w:tr></w:tbl>";
}

std::string control(std::string_view content)
{
    return "<w:sdt><w:sdtPr/><w:sdtContent>" + std::string(content) + "</w:sdtContent></w:sdt>";
}

// A paragraph holding a text box in both its forms, DrawingML and the VML
// fallback, each holding `content`.
std::string text_box(std::string_view holder, std::string_view content)
{
    // Both forms get the same string, so each paragraph inside is met twice in a full listing: x1
    // once with a number and once as a mirror numbered 0.
    const std::string box = "<w:txbxContent>" + std::string(content) + "</w:txbxContent>";
    return "<w:p><w:r><w:t>" + std::string(holder) +
           "</w:t></w:r><w:r><mc:AlternateContent "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\"><mc:Choice Requires=\"wps\"><w:drawing>"
           "<wps:txbx>" +
           box +
           "</wps:txbx></w:drawing></mc:Choice><mc:Fallback><w:pict>"
           "<v:textbox>" +
           box + "</v:textbox></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>";
}

// Tables and controls are nested both ways round, t3 in a control in a table and t4 in a table in
// a control, and both are expected as Place::table. b2 sits in custom XML, which keeps Place::body
// but is left out of body().
const std::string every_place = p("b1") + table(p("t1") + table(p("t2")) + control(p("t3"))) +
                                control(p("c1") + table(p("t4"))) + "<w:customXml>" + p("b2") +
                                "</w:customXml>" + text_box("b3", p("x1") + table(p("x2"))) +
                                p("b4") + "<w:sectPr/>";

// The header can be replaced so that a test may pass XML that does not parse. The separator
// footnote carries text too, and the full listing is expected to skip it: n1 is note number 1.
std::vector<StoryPart> other_stories(std::string header = testing::story_xml("hdr", p("h1")))
{
    return {
        {"header", "header1.xml", std::move(header)},
        {"footer", "footer1.xml", testing::story_xml("ftr", p("h2") + table(p("h3")))},
        {"footnotes", "footnotes.xml",
         testing::story_xml("footnotes", "<w:footnote w:type=\"separator\" w:id=\"-1\">" +
                                             p("sep") + "</w:footnote><w:footnote w:id=\"1\">" +
                                             p("n1") + "</w:footnote>")},
        {"comments", "comments.xml",
         testing::story_xml("comments", "<w:comment w:id=\"0\">" + p("m1") + "</w:comment>")},
    };
}

Document open_with(const TempDir& dir, const std::string& body,
                   const std::vector<StoryPart>& stories)
{
    testing::write_docx(dir / "in.docx", body, testing::standard_styles_xml(), std::nullopt,
                        stories);
    return testing::open_document(dir / "in.docx");
}

std::vector<std::string> texts(const std::vector<Paragraph>& paragraphs)
{
    std::vector<std::string> found;
    for (const Paragraph& paragraph : paragraphs) {
        found.push_back(VisibleText(paragraph).text());
    }
    return found;
}

using Placed = std::tuple<std::string, Place, bool, std::size_t>;

std::vector<Placed> placed(const std::vector<PlacedParagraph>& paragraphs)
{
    std::vector<Placed> found;
    for (const PlacedParagraph& paragraph : paragraphs) {
        found.emplace_back(VisibleText(paragraph.paragraph).text(), paragraph.place,
                           paragraph.mirror, paragraph.number);
    }
    return found;
}

TEST(ParagraphIndex, AFallbackIsASecondFormOnlyBesideAChoiceHoldingATextBox)
{
    // Word shows the VML form where the DrawingML choice holds no text box.
    const std::string alternative =
        "<w:p><w:r><mc:AlternateContent "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:v=\"urn:schemas-microsoft-com:vml\"><mc:Choice Requires=\"wps\"><w:drawing/>"
        "</mc:Choice><mc:Fallback><w:pict><v:textbox><w:txbxContent>" +
        p("v1") +
        "</w:txbxContent></v:textbox></w:pict></mc:Fallback></mc:AlternateContent>"
        "</w:r></w:p>";
    TempDir dir;
    // v1 has no DrawingML twin, so it is numbered 1 as an ordinary text box paragraph; x1 in the
    // second paragraph then gets 2 and its mirror 0. The first holder has no text of its own,
    // hence the empty string.
    Document doc = open_with(dir, alternative + text_box("b", p("x1")), {});
    EXPECT_THAT(
        placed(doc.paragraphs().all(Document::Unreadable::fail)),
        ElementsAre(Placed{"v1", Place::text_box, false, 1}, Placed{"", Place::body, false, 1},
                    Placed{"x1", Place::text_box, false, 2}, Placed{"x1", Place::text_box, true, 0},
                    Placed{"b", Place::body, false, 2}));
}

TEST(ParagraphIndex, FindsEveryParagraphWithItsPlaceAndNumberInOneWalkOfEachStory)
{
    TempDir dir;
    Document doc = open_with(dir, every_place, other_stories());
    ParagraphIndex& index = doc.paragraphs();

    // body() gives the direct children of the body, and main_story() adds those in tables,
    // controls and custom XML, but not the text box's x1 and x2.
    EXPECT_THAT(texts(index.body()), ElementsAre("b1", "b3", "b4"));
    EXPECT_THAT(texts(index.main_story()),
                ElementsAre("b1", "t1", "t2", "t3", "c1", "t4", "b2", "b3", "b4"));
    EXPECT_EQ(index.walks(), 1u) << "the main story alone, however often asked";

    // A text box's paragraphs come before the paragraph holding it, its
    // second form after its first, unnumbered.
    EXPECT_THAT(
        placed(index.all(Document::Unreadable::fail)),
        ElementsAre(
            Placed{"b1", Place::body, false, 1}, Placed{"t1", Place::table, false, 1},
            Placed{"t2", Place::table, false, 2}, Placed{"t3", Place::table, false, 3},
            Placed{"c1", Place::content_control, false, 1}, Placed{"t4", Place::table, false, 4},
            Placed{"b2", Place::body, false, 2}, Placed{"x1", Place::text_box, false, 1},
            Placed{"x2", Place::text_box, false, 2}, Placed{"x1", Place::text_box, true, 0},
            Placed{"x2", Place::text_box, true, 0}, Placed{"b3", Place::body, false, 3},
            Placed{"b4", Place::body, false, 4}, Placed{"h1", Place::header_footer, false, 1},
            Placed{"h2", Place::header_footer, false, 2},
            Placed{"h3", Place::header_footer, false, 3}, Placed{"n1", Place::note, false, 1},
            Placed{"m1", Place::comment, false, 1}));
    // The body's own, not those of a block around it (b2, in custom XML).
    std::vector<std::string> in_body;
    for (const ParagraphIndex::Marked& marked :
         index.all_marking_body(Document::Unreadable::fail)) {
        if (marked.in_body) {
            in_body.push_back(VisibleText(marked.placed.paragraph).text());
        }
    }
    EXPECT_THAT(in_body, ElementsAre("b1", "b3", "b4"));
    EXPECT_EQ(index.walks(), 5u) << "the main story and four others, each once";
}

TEST(ParagraphIndex, AStoryThatCannotBeReadFailsOrIsLeftOut)
{
    TempDir dir;
    // The header's start tag is cut off. Opening and body() must still succeed, since neither
    // needs the header's paragraphs.
    Document doc = open_with(dir, p("b1"), other_stories("<w:hdr"));
    ParagraphIndex& index = doc.paragraphs();
    EXPECT_THAT(texts(index.body()), ElementsAre("b1"));
    EXPECT_THROW(index.all(Document::Unreadable::fail), Error);
    // Asked again after the throw, the index must still answer. Five remain: b1, h2, h3, n1 and
    // m1, with h2 now number 1 because h1 was not counted.
    const auto marked = index.all_marking_body(Document::Unreadable::skip);
    ASSERT_EQ(marked.size(), 5u);
    EXPECT_TRUE(marked[0].in_body);
    EXPECT_EQ(VisibleText(marked[1].placed.paragraph).text(), "h2");
    EXPECT_EQ(marked[1].placed.place, Place::header_footer);
    EXPECT_EQ(marked[1].placed.number, 1u);
}

// Compares each parent in turn up to the root, so a node does not count as standing in itself.
bool stands_in(Node node, Node ancestor)
{
    for (pugi::xml_node up = node.xml().parent(); up; up = up.parent()) {
        if (up == ancestor.xml()) {
            return true;
        }
    }
    return false;
}

TEST(ParagraphIndex, AParagraphPutBackIsFoundAgainWithItsLabel)
{
    TempDir dir;
    Document doc = open_with(dir, text_box("holder", p("inside")) + p("after"), {});
    // This first listing fills the index, so the later one shows that a restore makes it walk
    // again. The four are the text box's paragraph, its mirror, the holder and the one after.
    ASSERT_EQ(doc.paragraphs().all(Document::Unreadable::fail).size(), 4u);
    Paragraph holder = doc.paragraphs().body().at(0);
    // Six is the length of "holder", so the label spans the whole text, and label_end() must give
    // 6 again after the restore.
    VisibleText::record_label(holder, 6);
    SavedParagraph saved(holder);
    holder.runs().at(0).set_text("edited");
    saved.restore(holder);

    // The holder keeps its element and label; the text box's paragraphs in
    // it are copies now.
    const auto all = doc.paragraphs().all(Document::Unreadable::fail);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_TRUE(stands_in(all[0].paragraph.node(), holder.node()));
    EXPECT_TRUE(stands_in(all[1].paragraph.node(), holder.node()));
    EXPECT_EQ(all[2].paragraph.node(), holder.node());
    const VisibleText restored(holder);
    EXPECT_EQ(restored.text(), "holder");
    EXPECT_EQ(restored.label_end(), 6u);
    // One walk before the edit and one after the restore; body() in between was answered from the
    // first.
    EXPECT_EQ(doc.paragraphs().walks(), 2u);
}

TEST(ParagraphIndex, RunsAtAnyDepthLeaveATextBoxToItsOwnParagraphs)
{
    TempDir dir;
    Document doc = open_with(
        dir,
        "<w:p><w:pPr><w:rPr><w:b/></w:rPr></w:pPr><w:r><w:t>a</w:t></w:r>"
        "<w:hyperlink><w:r><w:t>b</w:t></w:r></w:hyperlink><w:ins><w:r><w:t>c</w:t></w:r></w:ins>"
        "<w:sdt><w:sdtPr/><w:sdtContent><w:r><w:t>d</w:t></w:r></w:sdtContent></w:sdt></w:p>" +
            text_box("e", p("inside")),
        {});
    const auto body = doc.paragraphs().body();
    std::vector<std::string> found;
    for (const Paragraph& paragraph : body) {
        for (const docx::Run& run : runs_at_any_depth(paragraph)) {
            found.push_back(run.text());
        }
    }
    // a to d sit directly in the paragraph, in a hyperlink, in an insertion and in an inline
    // control. The empty string is the run that holds the text box: the text inside belongs to the
    // box's own paragraph and must not show up here.
    EXPECT_THAT(found, ElementsAre("a", "b", "c", "d", "e", ""));
}

}  // namespace
}  // namespace vellumora::docx
