#include "docx/document.h"
#include "docx/package/memory_budget.h"
#include "docx/package/package_reader.h"
#include "docx/package/tree_memory.h"
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "docx/xml/xml_part.h"
#include "platform/paths.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace vellumora::docx {
namespace {

using testing::TempDir;

std::vector<std::filesystem::path> corpus()
{
    std::vector<std::filesystem::path> files;
    const auto folder = testing::shared_dir() / "corpus" / "public";
    if (testing::shared_dir().empty() || !std::filesystem::is_directory(folder)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".docx") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Opens, reads everything the steps read, optionally edits every body run,
// and saves; the output must be a package whose entries are those of the
// input, the untouched ones byte for byte as stored.
void round_trip(const std::filesystem::path& input, const std::filesystem::path& output, bool edit)
{
    auto document = testing::open_document(input);
    for (auto& paragraph : document.paragraphs().body()) {
        VisibleText(paragraph).text();
        paragraph.style_name();
        for (auto run : paragraph.runs()) {
            if (edit) {
                run.set_font("宋体");
                run.set_text(run.text());
            }
        }
    }
    if (edit) {
        if (auto normal = document.find_style("Normal")) {
            normal->set_font("宋体");
        }
    }
    document.save(output);

    const auto before = PackageReader::open(input);
    const auto after = PackageReader::open(output);
    ASSERT_EQ(after.entry_count(), before.entry_count());
    auto saved = testing::open_document(output);
    const auto paragraphs = saved.paragraphs().body();
    if (!edit) {
        ASSERT_EQ(paragraphs.size(), document.paragraphs().body().size());
    }
    for (std::size_t index = 0; index < before.entry_count(); ++index) {
        const std::string name = before.entry_name(index);
        ASSERT_EQ(after.entry_name(index), name);
        const bool rewritten =
            edit && (name.ends_with(".xml") && after.read(index) != before.read(index));
        if (!rewritten) {
            EXPECT_EQ(testing::stored_bytes(after, index), testing::stored_bytes(before, index))
                << name;
        }
    }
}

TEST(Corpus, EveryDocumentOpensAndSavesOrFailsClearly)
{
    const auto files = corpus();
    if (files.empty()) {
        GTEST_SKIP() << "shared corpus (../shared/corpus/public) not present";
    }
    TempDir dir;
    for (const auto& file : files) {
        SCOPED_TRACE(platform::path_to_utf8(file.filename()));
        try {
            round_trip(file, dir / "unchanged.docx", false);
            round_trip(file, dir / "edited.docx", true);
        } catch (const Error& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.rfind("文档已加密，无法处理", 0) == 0 ||
                        message.rfind("不是有效的 .docx 文件: ", 0) == 0)
                << message;
            std::cout << "[ refused  ] " << platform::path_to_utf8(file.filename()) << ": "
                      << message << "\n";
        }
    }
}

// The memory reserved for a part's tree before it is parsed covers what
// pugixml then allocates, for every XML part of every real document.
TEST(Corpus, TreesStayWithinTheBoundReservedBeforeParsing)
{
    const auto files = corpus();
    if (files.empty()) {
        GTEST_SKIP() << "shared corpus (../shared/corpus/public) not present";
    }
    for (const auto& file : files) {
        std::optional<PackageReader> package;
        try {
            package.emplace(PackageReader::open(file));
        } catch (const Error&) {
            continue;
        }
        for (std::size_t index = 0; index < package->entry_count(); ++index) {
            const std::string name = package->entry_name(index);
            if (!name.ends_with(".xml") && !name.ends_with(".rels")) {
                continue;
            }
            const std::string xml = package->read(index);
            MemoryBudget budget(std::uint64_t{1} << 40);
            MemoryBudget::Reservation reservation = budget.reserve(0);
            TreeMemory memory(budget, reservation, 0);
            try {
                const auto part = XmlPart::parse(name, xml);
            } catch (const Error&) {
                continue;
            }
            EXPECT_LE(memory.in_use(), XmlPart::memory_bound(xml).tree)
                << platform::path_to_utf8(file.filename()) << ": " << name;
        }
    }
}

}  // namespace
}  // namespace vellumora::docx
