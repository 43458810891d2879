/*
 * Runs steps in preview mode and checks the list of paragraph changes that comes back. Each test
 * writes its body to a temporary file and hands the steps over as JSON text, and previewed()
 * carries both through run_document. The tests cover which paragraph a change is credited to, when
 * styled spans survive a later step, and how paragraphs are paired once two of them have been
 * joined.
 */
#include "docx/package/memory_budget.h"
#include "model/step.h"
#include "platform/paths.h"
#include "processing/batch.h"
#include "processing/output_guard.h"
#include "processing/prepared_steps.h"
#include "recording_observer.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vellumora::processing {
namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

std::vector<ParagraphChange> previewed(const std::string& body, const char* steps)
{
    testing::TempDir dir;
    testing::write_docx(dir / "in.docx", body);
    std::vector<model::Step> list;
    for (const model::Json& step : model::Json::parse(steps)) {
        list.emplace_back(step);
    }
    const std::string input = platform::path_to_utf8(dir / "in.docx");
    testing::RecordingObserver observer;
    docx::MemoryBudget memory;
    const DocumentResult result = run_document(input, PreparedSteps(list),
                                               platform::path_to_utf8(dir.path()),
                                               OutputGuard({input}), memory, observer,
                                               RunMode::preview);
    // An expectation and not an assertion, because a fatal gtest assertion cannot be used in a
    // function that returns a value. After a failed run the callers still get whatever changes the
    // result holds.
    EXPECT_TRUE(result.succeeded) << result.error;
    return result.changes;
}

// The text goes in unescaped, so it must hold no markup characters.
std::string plain(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

TEST(PreviewChanges, MarksBelongToTheirParagraphNotToItsText)
{
    // Three paragraphs reading "甲乙"; in the third the match would cross a
    // hyperlink, so that paragraph is left unstyled.
    const std::string crossing = "<w:p><w:r><w:t>甲</w:t></w:r><w:hyperlink w:anchor=\"a\">"
                                 "<w:r><w:t>乙</w:t></w:r></w:hyperlink></w:p>";
    const auto changes = previewed(plain("甲乙") + plain("丙") + plain("甲乙") + crossing,
                                   R"([{"type": "regex_string_style", "name": "s",
                                        "rules": [["甲乙", "", "", "", true, false, false, "", ""]]}])");
    // The second paragraph has no match and the fourth is left unstyled, so just the first and
    // third are reported.
    ASSERT_EQ(changes.size(), 2u);
    for (const ParagraphChange& change : changes) {
        EXPECT_EQ(change.after, "甲乙");
        // Offsets count UTF-8 bytes: each of the two characters takes three, hence 6.
        EXPECT_EQ(change.styled, (Spans{{0, 6}}));
    }
}

TEST(PreviewChanges, StyledOffsetsAreDroppedWhenALaterStepChangesTheText)
{
    // "乙" styled at bytes 3..6, then "甲" doubled: those bytes now hold "甲".
    const auto changes = previewed(plain("甲乙"), R"([
        {"type": "regex_string_style", "name": "s",
         "rules": [["乙", "", "", "", true, false, false, "", ""]]},
        {"type": "regex_replace", "name": "r", "rules": [["甲", "甲甲", ""]]}])");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].after, "甲甲乙");
    // "乙" now stands at bytes 6 to 9, but the span is dropped and not moved there.
    EXPECT_EQ(changes[0].styled, Spans{});
}

// Rejecting an inserted paragraph mark joins "乙" to "丙": the paragraphs
// after the join are still paired with themselves, so only the joined ones
// show as changed.
TEST(PreviewChanges, ParagraphsAfterAJoinArePairedWithThemselves)
{
    std::string body = plain("甲");
    // The w:ins among the mark's own run properties makes the paragraph mark the insertion, not
    // the text "乙".
    body += "<w:p><w:pPr><w:rPr><w:ins w:id=\"1\" w:author=\"A\"/></w:rPr></w:pPr>"
            "<w:r><w:t>乙</w:t></w:r></w:p>";
    for (const char* text : {"丙", "丁", "戊"}) {
        body += plain(text);
    }
    const auto changes = previewed(body, R"([{"type": "reject_revisions", "name": "r"}])");
    // The joined text is credited to the paragraph that held "乙", and the one that held "丙" is
    // shown as emptied. "甲", "丁" and "戊" are equal before and after and do not appear.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].before, "乙");
    EXPECT_EQ(changes[0].after, "乙丙");
    EXPECT_EQ(changes[1].before, "丙");
    EXPECT_EQ(changes[1].after, "");
}

}  // namespace
}  // namespace vellumora::processing
