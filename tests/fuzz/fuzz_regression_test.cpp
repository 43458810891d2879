#include "docx/document.h"
#include "docx/package/package_reader.h"
#include "docx/package/package_writer.h"
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "fuzz_target.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"
#include "well_formed.h"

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
// message, or processed into an output whose `part` holds this text and
// whose paragraph reads so after the target's steps.
struct PackageFinding {
    const char* file;
    const char* refused_with;
    const char* part;
    const char* part_holds;
    const char* paragraph;
};

const PackageFinding package_findings[] = {
    // The declaration's URI was written back with its entities undone.
    {"escaped_namespace_uri.docx", nullptr, "word/document.xml", R"(xmlns:x="urn:a&amp;b&lt;c")",
     "|H|e|l|l|o|_|w|o|r|l|d|"},
    // Runs written under a paragraph that rebinds w: took the wrong namespace.
    {"shadowed_prefix.docx", nullptr, "word/document.xml",
     R"(<w:r xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)",
     "|H|e|l|l|o|_|w|o|r|l|d|"},
    // Sizes the directory cannot hold true were once trusted.
    {"lying_compressed_size.docx",
     "不是有效的 .docx 文件: word/_rels/document2.xml.rels: 目录记载的大小不可能", nullptr, nullptr,
     nullptr},
    {"shorter_than_declared.docx",
     "不是有效的 .docx 文件: word/theme/theme1.xml: 目录记载的大小不可能", nullptr, nullptr,
     nullptr},
    // word/styles.xml twice: the preview and the dry run succeeded, the run
    // failed at saving.
    {"part_name_twice.docx", "不是有效的 .docx 文件: 部件名称重复: word/styles.xml", nullptr,
     nullptr, nullptr},
    // Names that are not namespace names were written back.
    {"local_name_with_dot.docx", "不是有效的 .docx 文件: d.xml: XML 格式错误 (无效的元素名 w:.x)",
     nullptr, nullptr, nullptr},
    {"local_name_with_digit.docx", "不是有效的 .docx 文件: d.xml: XML 格式错误 (无效的属性名 w:1a)",
     nullptr, nullptr, nullptr},
    {"declared_prefix_with_colon.docx",
     "不是有效的 .docx 文件: d.xml: XML 格式错误 (无效的命名空间声明 xmlns:w:)", nullptr, nullptr,
     nullptr},
    {"declared_empty_prefix.docx",
     "不是有效的 .docx 文件: d.xml: XML 格式错误 (无效的命名空间声明 xmlns:)", nullptr, nullptr,
     nullptr},
    // Text beside the root was dropped.
    {"text_after_root.docx", "不是有效的 .docx 文件: d.xml: XML 格式错误 (根元素之外有文本)",
     nullptr, nullptr, nullptr},
    {"text_before_declaration.docx",
     "不是有效的 .docx 文件: d.xml: XML 格式错误 (根元素之外有文本)", nullptr, nullptr, nullptr},
    // The encoding's name was quoted as it stood, not UTF-8.
    {"encoding_name_not_utf8.docx",
     "不是有效的 .docx 文件: d.xml: XML 格式错误 (不支持的字符编码 u\uFFFD"
     "f-8)",
     nullptr, nullptr, nullptr},
    // A folder entry of an unknown compression method passed the preview
    // and failed the run at saving.
    {"unknown_compression_method.docx",
     "不是有效的 .docx 文件: word/_rels/: 不支持的压缩方式", nullptr, nullptr, nullptr},
    // A styles target naming a folder became the new styles part's name.
    {"styles_target_empty.docx", nullptr, "word/_rels/document.xml.rels", R"(Target="styles.xml")",
     "|t|e|x|t|"},
    {"styles_target_folder.docx", nullptr, "word/_rels/document.xml.rels", R"(Target="styles.xml")",
     "|t|e|x|t|"},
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
        const auto part = package.find(finding.part);
        ASSERT_TRUE(part) << finding.part;
        EXPECT_THAT(package.read(*part), ::testing::HasSubstr(finding.part_holds));
        auto document = testing::open_document(outcome.output);
        ASSERT_EQ(document.paragraphs().body().size(), 1u);
        EXPECT_EQ(docx::VisibleText(document.paragraphs().body()[0]).text(), finding.paragraph);
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_TRUE(known.contains(entry.path().filename().string()))
            << entry.path().filename() << " is a finding without an expected outcome";
    }
}

// The package target's check of what it wrote finds what a conforming
// reader refuses, and no more.
TEST(FuzzRegressions, OutputChecksFlagWhatConformingReadersRefuse)
{
    const std::string w =
        R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";
    for (const std::string& xml :
         {"<w:d " + w + "><w:.x/></w:d>", "<w:d " + w + " w:1a=\"v\"/>",
          "<w:d " + w + R"( xmlns:="u"/>)", std::string("<w:d/>"), std::string("<d/>junk")}) {
        EXPECT_NE(xml_fault(xml), std::nullopt) << xml;
    }
    EXPECT_EQ(xml_fault(R"(<d xmlns:r="relative"/>)"), std::nullopt);

    testing::TempDir dir;
    for (const bool clash : {false, true}) {
        docx::write_package(dir / "out.docx",
                            {{"word/document.xml", "<d/>"}, {clash ? "Word" : "word-x", "<e/>"}});
        EXPECT_EQ(entry_name_fault(dir / "out.docx").has_value(), clash);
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
