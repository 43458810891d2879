// Find and replace written as tracked changes: the fewest characters change,
// and accepting them all reads as the plain replacement, rejecting them all
// as the input.
#include "docx/text/paragraph_index.h"
#include "docx/text/revisions.h"
#include "docx/text/tracked_changes.h"
#include "processing/prepared_steps.h"
#include "processing/scope.h"
#include "recording_observer.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

namespace vellumora::processing {
namespace {

using docx::TextEdit;

TEST(CharacterDiff, KeepsTheCharactersBothShare)
{
    using Edits = std::vector<TextEdit>;
    EXPECT_EQ(docx::character_diff("年", "年度"), (Edits{{3, 3, "度"}}));
    EXPECT_EQ(docx::character_diff("ABC", "AC"), (Edits{{1, 2, ""}}));
    EXPECT_EQ(docx::character_diff("Video", "Film"), (Edits{{0, 1, "F"}, {2, 5, "lm"}}));
    // Between the shared ends: " " and "度" come, around a kept "年".
    EXPECT_EQ(docx::character_diff("2024年", "2024 年度"), (Edits{{4, 4, " "}, {7, 7, "度"}}));
    EXPECT_EQ(docx::character_diff("甲乙", "丙"), (Edits{{0, 6, "丙"}}));
    EXPECT_EQ(docx::character_diff("这里", ""), (Edits{{0, 6, ""}}));
    EXPECT_EQ(docx::character_diff("同", "同"), Edits{});
    // Characters are compared whole: "中" and "丫" share their first byte.
    EXPECT_EQ(docx::character_diff("中", "丫"), (Edits{{0, 3, "丫"}}));
}

std::string run(std::string_view text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>";
}
std::string p(std::string_view runs) { return "<w:p>" + std::string(runs) + "</w:p>"; }

const std::string decimal_list = testing::decimal_numbering_xml();

struct TrackedCase {
    const char* name;
    std::string body;
    const char* find;
    const char* replace;
    std::string replaced;  // the paragraph's text after the plain replacement
    int deletions;
    int insertions;
    bool numbered = false;  // the paragraph's numbering label is written as text first
};

void PrintTo(const TrackedCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> body_texts(const std::filesystem::path& path,
                                    std::optional<docx::RevisionChoice> choice)
{
    docx::Document doc = testing::open_document(path);
    if (choice) {
        docx::resolve_revisions(doc, *choice);
    }
    std::vector<std::string> texts;
    for (const docx::Paragraph& paragraph : doc.paragraphs().body()) {
        texts.push_back(reading_text(paragraph));
    }
    return texts;
}

class TrackedReplace : public ::testing::TestWithParam<TrackedCase> {};

TEST_P(TrackedReplace, WritesTheFewestRevisionsAndReadsAsThePlainReplacement)
{
    const TrackedCase& c = GetParam();
    testing::TempDir dir;
    testing::write_docx(dir / "in.docx", c.body, testing::standard_styles_xml(),
                        c.numbered ? std::optional(decimal_list) : std::nullopt);
    std::vector<model::Step> steps;
    if (c.numbered) {
        steps.emplace_back(model::Json::parse(R"({"type": "remove_automatic_numbering"})"));
    }
    steps.emplace_back(model::Json{{"type", "regex_replace"},
                                   {"rules", model::Json::array({{c.find, c.replace, ""}})},
                                   {"track_changes", true}});
    docx::Document doc = testing::open_document(dir / "in.docx");
    testing::RecordingObserver observer;
    std::vector<StepResult> results;
    PreparedSteps(steps, {"审阅人", "2026-12-18T08:00:00Z"}).apply(doc, observer, results);
    doc.save(dir / "out.docx");
    const std::string xml = testing::read_part(dir / "out.docx", "word/document.xml");
    const testing::XmlProbe probe(xml);

    EXPECT_EQ(probe.number("count(//w:del)"), c.deletions);
    EXPECT_EQ(probe.number("count(//w:ins)"), c.insertions);
    EXPECT_EQ(probe.number("count(//w:del[@w:author='审阅人' and @w:date='2026-12-18T08:00:00Z'])"),
              c.deletions);
    EXPECT_EQ(probe.number("count(//w:del//w:t)"), 0);
    // Ids are unique among all of the document's, the bookmark's too.
    EXPECT_EQ(probe.number("count((//w:ins|//w:del)[@w:id=following::w:ins/@w:id or "
                           "@w:id=following::w:del/@w:id or @w:id=//w:bookmarkStart/@w:id])"),
              0);
    // As the rules see it, with the insertions in and the deletions out.
    EXPECT_EQ(body_texts(dir / "out.docx", std::nullopt), std::vector{c.replaced});
    EXPECT_EQ(body_texts(dir / "out.docx", docx::RevisionChoice::accept), std::vector{c.replaced});
    const std::vector<std::string> input = body_texts(dir / "in.docx", std::nullopt);
    const std::vector<std::string> rejected = body_texts(dir / "out.docx", docx::RevisionChoice::reject);
    if (c.numbered) {
        // The label, written as text, is no revision and stays as the rule made it.
        EXPECT_EQ(rejected, std::vector<std::string>{"2.\t甲乙"});
    } else {
        EXPECT_EQ(rejected, input);
    }
}

const std::string bookmark = "<w:bookmarkStart w:id=\"0\" w:name=\"b\"/><w:bookmarkEnd w:id=\"0\"/>";

INSTANTIATE_TEST_SUITE_P(
    Revisions, TrackedReplace,
    ::testing::Values(
        TrackedCase{"insertion", p(bookmark + run("2024年")), "年", "年度", "2024年度", 0, 1},
        TrackedCase{"deletion", p(run("ABC")), "B", "", "AC", 1, 0},
        TrackedCase{"change_in_the_middle", p(run("a Video b")), "Video", "Vidio", "a Vidio b", 1, 1},
        TrackedCase{"whole_replacement", p(run("甲乙丙")), "乙", "丁", "甲丁丙", 1, 1},
        TrackedCase{"replaced_by_nothing", p(run("删除这里吧")), "这里", "", "删除吧", 1, 0},
        // Every match of the rule, each with its own revisions.
        TrackedCase{"every_match", p(run("年年")), "年", "年度", "年度年度", 0, 2},
        // The match's characters lie in two runs; "b" stays, "c" goes.
        TrackedCase{"match_at_a_run_boundary", p(run("ab") + run("cd")), "bc", "bX", "abXd", 1, 1},
        // A match that begins in the label changes the label as text; the
        // later match is tracked.
        TrackedCase{"match_with_a_label_prefix",
                    "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>" +
                        run("甲乙") + "</w:p>",
                    "^1|乙", "2", "2.\t甲2", 1, 1, true}),
    [](const ::testing::TestParamInfo<TrackedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumora::processing
