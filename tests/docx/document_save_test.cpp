#include "docx/document.h"
#include "docx/package/package_reader.h"
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "platform/paths.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <zip.h>

namespace vellumora::docx {
namespace {

using testing::TempDir;

// A document as another program writes it: deflated at level 9 with a time
// stamp of its own, plus a stored image and a folder entry.
std::filesystem::path foreign_document(const TempDir& dir)
{
    testing::write_docx(dir / "plain.docx",
                        "<w:p><w:r><w:t>first</w:t></w:r></w:p><w:p><w:r><w:t>second</w:t>"
                        "</w:r></w:p>");
    const auto plain = PackageReader::open(dir / "plain.docx");
    const auto path = dir / "in.docx";
    int error = 0;
    zip_t* archive =
        zip_open(platform::path_to_utf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    std::vector<std::string> contents;
    contents.reserve(plain.entry_count() + 1);
    for (std::size_t index = 0; index < plain.entry_count(); ++index) {
        contents.push_back(plain.read(index));
        const auto added = zip_file_add(
            archive, plain.entry_name(index).c_str(),
            zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0), 0);
        zip_set_file_compression(archive, added, ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, added, 1700000000, 0);
    }
    contents.push_back(std::string(3000, '\x89'));
    const auto image = zip_file_add(
        archive, "word/media/image1.png",
        zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0), 0);
    zip_set_file_compression(archive, image, ZIP_CM_STORE, 0);
    // Some programs list folders as empty entries too.
    zip_file_set_mtime(archive, zip_dir_add(archive, "word/media/", 0), 1700000000, 0);
    EXPECT_EQ(zip_close(archive), 0);
    return path;
}

TEST(DocumentSave, CopiesUntouchedPartsAsStoredAndRewritesEditedOnes)
{
    TempDir dir;
    const auto input = foreign_document(dir);
    auto document = testing::open_document(input);
    document.paragraphs().body()[1].runs()[0].set_text("changed");
    document.save(dir / "out.docx");

    const auto before = PackageReader::open(input);
    const auto after = PackageReader::open(dir / "out.docx");
    ASSERT_EQ(after.entry_count(), before.entry_count());
    for (std::size_t index = 0; index < before.entry_count(); ++index) {
        const std::string name = before.entry_name(index);
        SCOPED_TRACE(name);
        EXPECT_EQ(after.entry_name(index), name) << "entries keep their order";
        if (name == "word/document.xml") {
            EXPECT_EQ(after.read(index).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                              "standalone=\"yes\"?>",
                                              0),
                      0u);
            EXPECT_NE(after.read(index).find("<w:t>changed</w:t>"), std::string::npos);
            EXPECT_NE(after.read(index).find("<w:t>first</w:t>"), std::string::npos);
        } else {
            EXPECT_EQ(testing::stored_bytes(after, index), testing::stored_bytes(before, index));
            zip_stat_t stat_before;
            zip_stat_t stat_after;
            ASSERT_EQ(zip_stat_index(before.handle(), index, 0, &stat_before), 0);
            ASSERT_EQ(zip_stat_index(after.handle(), index, 0, &stat_after), 0);
            EXPECT_EQ(stat_after.mtime, stat_before.mtime) << "copies keep their time stamp";
        }
    }
}

TEST(DocumentSave, SameInputAndEditsGiveSameBytes)
{
    TempDir dir;
    const auto input = foreign_document(dir);
    const auto edit_and_save = [&](const std::string& name) {
        auto document = testing::open_document(input);
        for (auto paragraph : document.paragraphs().body()) {
            paragraph.runs()[0].set_bold(true);
            paragraph.set_style(*document.find_style("Heading 1"));
        }
        document.find_style("Normal")->set_font("宋体");
        document.save(dir / name);
        return testing::read_bytes(dir / name);
    };
    const std::string first = edit_and_save("one.docx");
    const std::string second = edit_and_save("two.docx");
    EXPECT_EQ(first, second);

    // Saving over an existing file replaces it, and saving onto the input
    // itself works because the package was read whole.
    EXPECT_EQ(edit_and_save("one.docx"), first);
    auto document = testing::open_document(input);
    document.save(input);
    EXPECT_EQ(VisibleText(testing::open_document(input).paragraphs().body()[1]).text(), "second");
}

TEST(DocumentSave, FailureLeavesNothingBehind)
{
    TempDir dir;
    testing::write_docx(dir / "in.docx", "<w:p/>");
    auto document = testing::open_document(dir / "in.docx");
    EXPECT_THROW(document.save(dir / "missing" / "out.docx"), Error);
    testing::write_bytes(dir / "out.docx", "old");
    std::filesystem::create_directory(dir / "out.docx.dir");
    EXPECT_THROW(document.save(dir / "out.docx.dir"), Error);
    EXPECT_EQ(testing::read_bytes(dir / "out.docx"), "old");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.docx", "out.docx", "out.docx.dir"}));
}

}  // namespace
}  // namespace vellumora::docx
