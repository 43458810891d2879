/*
 * Checks that edited documents can be opened again after saving, and that opening is held to a
 * memory limit. The first test writes a small package, edits its first run, saves, then reopens
 * the result and also searches its raw markup. The budget tests open packages against limits on
 * either side of their cost, or take reservations on two threads, where one that does not fit at
 * the moment waits until enough is released.
 */
#include "docx/document.h"
#include "docx/package/memory_budget.h"
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace vellumora::docx {
namespace {

using ::testing::HasSubstr;
using testing::TempDir;

// Edits that once produced parts no reader could open, while the run
// reported success.
TEST(OutputSafety, EditedPartsStayWellFormedAndInTheirNamespace)
{
    const std::string wml(testing::wml_namespace);
    struct Case {
        const char* name;
        std::string body;
        std::function<void(docx::Run)> edit;
        std::string text_after;
        std::string part_holds;
    };
    // The edit is judged twice: text_after is what a reader sees after reopening, and part_holds
    // is a piece of the saved markup that must be there literally. The second check catches output
    // that parses but has lost an escape or landed in the wrong namespace.
    const Case cases[] = {
        {"namespace URI that needs escaping",
         "<w:p xmlns:x=\"urn:a&amp;b&lt;c&#10;d\"><w:r><w:t>old</w:t></w:r></w:p>",
         [](docx::Run run) { run.set_text("new"); }, "new", "xmlns:x=\"urn:a&amp;b&lt;c&#10;d\""},
        {"control characters in a font name", "<w:p><w:r><w:t>old</w:t></w:r></w:p>",
         [](docx::Run run) {
             // The literal is split because a hex escape takes as many hex digits as follow: \x1f
             // directly before "al" would swallow the a. The three bytes at the end encode U+FFFE,
             // which XML 1.0 forbids just as it does \x01 and \x1f, so only "Arial" may be left.
             run.set_font(
                 "A\x01ri\x1f"
                 "al\xEF\xBF\xBE");
         },
         "old", "w:ascii=\"Arial\""},
        {"prefix bound to another namespace in scope",
         "<v:p xmlns:v=\"" + wml + "\" xmlns:w=\"urn:other\"><v:r><v:t>old</v:t></v:r></v:p>",
         [](docx::Run run) {
             // Here v is the prefix of the word processing namespace and w belongs to something
             // else. The properties element that set_bold needs has to declare w again on itself,
             // or it would fall into urn:other.
             run.set_text("new");
             run.set_bold(true);
         },
         "new", "<w:rPr xmlns:w=\"" + wml + "\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        testing::write_docx(dir / "in.docx", c.body);
        // An Error is caught inside the loop so that one failing case is reported under its name
        // and the remaining ones still run.
        try {
            auto document = testing::open_document(dir / "in.docx");
            c.edit(document.paragraphs().body().at(0).runs().at(0));
            document.save(dir / "out.docx");

            auto saved = testing::open_document(dir / "out.docx");
            ASSERT_EQ(saved.paragraphs().body().size(), 1u);
            EXPECT_EQ(VisibleText(saved.paragraphs().body()[0]).text(), c.text_after);
            EXPECT_THAT(testing::read_part(dir / "out.docx", "word/document.xml"),
                        HasSubstr(c.part_holds));
        } catch (const Error& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(MemoryBudget, RefusesADocumentLargerThanTheBudgetBeforeParsing)
{
    TempDir dir;
    std::string body;
    // One paragraph is 47 bytes, so the body is 94,000 bytes of markup. That is far below 1 MB,
    // yet the first opening must fail: the limit applies to the estimated cost of the document in
    // memory, not to the length of its text.
    for (int i = 0; i < 2000; ++i) {
        body += "<w:p><w:r><w:t>paragraph text</w:t></w:r></w:p>";
    }
    testing::write_docx(dir / "big.docx", body);
    MemoryBudget small(1024 * 1024);
    try {
        Document::open(dir / "big.docx", small);
        ADD_FAILURE() << "opened";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("超过上限 1 MB"));
    }
    MemoryBudget enough(4 * 1024 * 1024);
    EXPECT_EQ(Document::open(dir / "big.docx", enough).paragraphs().body().size(), 2000u);
}

// The numbering part is read only when a step asks for it, but is paid for
// on opening with the other trees.
TEST(MemoryBudget, CountsTheNumberingPart)
{
    TempDir dir;
    std::string levels;
    // The body is a single empty paragraph, so the 2000 list definitions are what must push the
    // document over the limit.
    for (int i = 0; i < 2000; ++i) {
        levels += "<w:abstractNum w:abstractNumId=\"" + std::to_string(i) +
                  "\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/></w:lvl></w:abstractNum>";
    }
    testing::write_docx(dir / "lists.docx", "<w:p/>", testing::standard_styles_xml(),
                        "<w:numbering xmlns:w=\"" + std::string(testing::wml_namespace) + "\">" +
                            levels + "</w:numbering>");
    MemoryBudget small(1024 * 1024);
    try {
        Document::open(dir / "lists.docx", small);
        ADD_FAILURE() << "opened";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("超过上限 1 MB"));
    }
}

TEST(MemoryBudget, DocumentsOpenTogetherShareIt)
{
    MemoryBudget budget(100);
    std::atomic<bool> first_released{false};
    std::atomic<bool> second_saw_release{false};
    // Of 100 units 60 are now taken. The thread's request for 60 cannot fit in the remaining 40
    // and has to wait, while the request for exactly 40 below is granted; giving those 40 back
    // still leaves too little for the thread.
    auto first = budget.reserve(60);
    std::thread second([&] {
        auto reservation = budget.reserve(60);
        second_saw_release = first_released.load();
    });
    {
        // Fits beside the first; the second waits for more.
        auto small = budget.reserve(40);
    }
    // The flag is set before the release because the waiting thread may wake and read it at once.
    // In the other order it could read false although the budget had behaved correctly.
    first_released = true;
    // Assigning an empty reservation gives the 60 units back. Without this the thread would go on
    // waiting and join would not return.
    first = MemoryBudget::Reservation();
    second.join();
    EXPECT_TRUE(second_saw_release);
}

}  // namespace
}  // namespace vellumora::docx
