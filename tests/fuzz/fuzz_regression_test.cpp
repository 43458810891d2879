#include "docx/document.h"
#include "docx/package/package_reader.h"
#include "docx/text/paragraph_index.h"
#include "fuzz_target.h"
#include "support/docx_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace vellumora::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path regressions{VELLUMORA_FUZZ_REGRESSIONS};

std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::uint8_t* data_of(const std::string& bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

// What each package a fuzzer once failed on must now give: refused with this
// message, or processed into an output whose main part holds this text and
// whose paragraph reads so after the target's steps.
struct PackageFinding {
    const char* file;
    const char* refused_with;
    const char* main_part_holds;
    const char* paragraph;
};

const PackageFinding package_findings[] = {
    // The declaration's URI was written back with its entities undone.
    {"escaped_namespace_uri.docx", nullptr, R"(xmlns:x="urn:a&amp;b&lt;c")",
     "|H|e|l|l|o|_|w|o|r|l|d|"},
    // Runs written under a paragraph that rebinds w: took the wrong namespace.
    {"shadowed_prefix.docx", nullptr,
     R"(<w:r xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)",
     "|H|e|l|l|o|_|w|o|r|l|d|"},
    // Sizes the directory cannot hold true were once trusted.
    {"lying_compressed_size.docx",
     "不是有效的 .docx 文件: word/_rels/document2.xml.rels: 目录记载的大小不可能", nullptr,
     nullptr},
    {"shorter_than_declared.docx",
     "不是有效的 .docx 文件: word/theme/theme1.xml: 目录记载的大小不可能", nullptr, nullptr},
};

TEST(FuzzRegressions, FormerPackageFindingsGiveTheirSoundOutcome)
{
    const fs::path folder = regressions / "docx_package";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::set<std::string> known;
    for (const PackageFinding& finding : package_findings) {
        SCOPED_TRACE(finding.file);
        known.insert(finding.file);
        const std::string bytes = bytes_of(folder / finding.file);
        ASSERT_FALSE(bytes.empty());
        docx_package(data_of(bytes), bytes.size());

        const PackageOutcome outcome = run_package(data_of(bytes), bytes.size());
        if (finding.refused_with != nullptr) {
            EXPECT_EQ(outcome.refusal.value_or("(processed)"), finding.refused_with);
            continue;
        }
        ASSERT_EQ(outcome.refusal, std::nullopt);
        const auto package = docx::PackageReader::open(outcome.output);
        EXPECT_THAT(package.read(*package.find("word/document.xml")),
                    ::testing::HasSubstr(finding.main_part_holds));
        auto document = testing::open_document(outcome.output);
        ASSERT_EQ(document.paragraphs().body().size(), 1u);
        EXPECT_EQ(document.paragraphs().body()[0].text(), finding.paragraph);
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_TRUE(known.contains(entry.path().filename().string()))
            << entry.path().filename() << " is a finding without an expected outcome";
    }
}

// The other targets' findings, should there be any, are replayed through
// their entry points: a relapse crashes or trips a sanitizer here.
TEST(FuzzRegressions, OtherFormerFindingsPass)
{
    ASSERT_TRUE(fs::is_directory(regressions)) << regressions;
    struct Target {
        const char* folder;
        void (*run)(const std::uint8_t*, std::size_t);
    };
    for (const Target& target :
         {Target{"json_readers", json_readers}, Target{"regex_dialect", regex_dialect}}) {
        if (!fs::exists(regressions / target.folder)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(regressions / target.folder)) {
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = bytes_of(entry.path());
            target.run(data_of(bytes), bytes.size());
        }
    }
}

}  // namespace
}  // namespace vellumora::fuzz
