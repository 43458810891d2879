// Styling against replacing on one long paragraph that holds a hyperlink, so
// that both edit it in place match by match: every word of the paragraph is
// styled, or replaced. Styling splits runs where replacing rewrites text,
// and should stay within a few times the cost of replacing as the paragraph
// grows.
#include "docx/document.h"
#include "docx/package/memory_budget.h"
#include "docx/package/package_writer.h"
#include "model/step.h"
#include "processing/paragraph_steps.h"
#include "processing/string_style.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace docx = vellumora::docx;
namespace processing = vellumora::processing;
namespace fs = std::filesystem;

const char* const main_namespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A paragraph of about `characters` characters in runs of a few words, with
// a hyperlink in the middle.
std::string paragraph(std::size_t characters)
{
    const std::string words = "alpha beta gamma delta ";
    std::string runs;
    std::string held;
    // Each run adds 23 characters of text and the loop stops once the target is reached: 4000
    // gives 174 runs with 4002 characters, 16000 gives 696 runs.
    for (std::size_t count = 0; held.size() < characters; ++count) {
        const std::string run = "<w:r><w:t xml:space=\"preserve\">" + words + "</w:t></w:r>";
        held += words;
        // The 41st run goes into the hyperlink, so the target must be above 40 x 23 = 920
        // characters for the paragraph to hold one at all.
        runs += count == 40 ? "<w:hyperlink w:anchor=\"a\">" + run + "</w:hyperlink>" : run;
    }
    return "<w:p>" + runs + "</w:p>";
}

fs::path document_of(std::size_t characters)
{
    // The size is part of the name, so documents of different sizes do not overwrite each other in
    // the temporary folder.
    const fs::path path =
        fs::temp_directory_path() / ("vellumora-rich-" + std::to_string(characters) + ".docx");
    // The package holds just what is needed to find the main part: its content type, the
    // relationship that points to it and the part itself. It has no styles part.
    docx::write_package(
        path,
        {
            {"[Content_Types].xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
             "Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
             "PartName=\"/word/document.xml\" "
             "ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
            {"_rels/.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
             "Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
            {"word/document.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
                                      "<w:document xmlns:w=\"" + main_namespace + "\"><w:body>" +
                                      paragraph(characters) + "</w:body></w:document>"},
        });
    return path;
}

// Takes the log and redraw calls of the steps and does nothing, so that output does not enter the
// times.
class Quiet : public processing::RunObserver {
public:
    void log(const std::string&) override {}
    void redraw() override {}
};

// Writes the document, times opening plus editing, and removes the file. The edit is a parameter
// so that styling and replacing share exactly the same surroundings and their times can be
// compared.
template <typename Edit>
void edit_every_word(benchmark::State& state, Edit edit)
{
    const fs::path path = document_of(static_cast<std::size_t>(state.range(0)));
    docx::MemoryBudget budget;
    Quiet quiet;
    for (auto _ : state) {
        // The document is opened anew in each pass because the edit changes it: after one
        // replacement every word is "X", which "[a-z]+" no longer matches. Opening is therefore
        // part of both times.
        docx::Document doc = docx::Document::open(path, budget);
        benchmark::DoNotOptimize(edit(doc, quiet));
    }
    fs::remove(path);
}

void style_every_word(benchmark::State& state)
{
    // The rules are parsed once, before the timed loop. The pattern matches each of the four words
    // in a run, so 4000 characters give 174 x 4 = 696 matches.
    const auto rules = vellumora::model::Json::parse(
        R"([["[a-z]+", "", "", "红色", true, false, false, "无", ""]])");
    edit_every_word(state, [&](docx::Document& doc, Quiet& quiet) {
        return processing::apply_regex_string_style(doc, rules, quiet);
    });
}

void replace_every_word(benchmark::State& state)
{
    // Uses the same pattern as the styling benchmark, so both edits have the same matches to
    // handle and differ only in what they do with them.
    const auto rules = vellumora::model::Json::parse(R"([["[a-z]+", "X", ""]])");
    edit_every_word(state, [&](docx::Document& doc, Quiet& quiet) {
        return processing::apply_regex_replace(doc, rules, quiet);
    });
}

// The second size is four times the first: a time about four times as long means linear growth,
// about sixteen times means quadratic growth.
BENCHMARK(style_every_word)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(replace_every_word)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
