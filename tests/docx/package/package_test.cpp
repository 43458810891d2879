/*
 * Checks writing, copying and opening zip packages by round trips through temporary files. Entries
 * written by the package writer are read back by index and by name, and entries copied from an
 * archive made directly with libzip are compared in their stored form as well as by content. The
 * last test feeds the reader files it must refuse and checks how each error message begins.
 */
#include "docx/package/package_reader.h"
#include "docx/package/package_writer.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <zip.h>

namespace vellumora::docx {
namespace {

using testing::TempDir;

// A missing name is recorded as a failure and index 0 is returned, so the calling test goes on
// with the first entry instead of dereferencing an empty optional. Any mismatch reported after
// that is only a consequence.
std::size_t index_of(const PackageReader& package, std::string_view name)
{
    const auto index = package.find(name);
    EXPECT_TRUE(index.has_value()) << name;
    return index.value_or(0);
}

TEST(PackageWriter, WritesEntriesInOrderAndReadsThemBack)
{
    TempDir dir;
    const auto target = dir / "a.zip";
    // Bytes that do not compress make the deflated form larger than the content.
    std::string noise(300'000, '\0');
    // A fixed seed gives the same bytes on each run. The unsigned arithmetic wraps at 32 bits, and
    // the top byte is taken because the low bits of such a generator repeat quickly. The first
    // state is 1,103,527,590, whose top byte is 0x41.
    std::uint32_t state = 1;
    for (char& byte : noise) {
        state = state * 1'103'515'245u + 12'345u;
        byte = static_cast<char>(state >> 24);
    }
    write_package(target, {{"b/second.xml", "<b/>"},
                           {"a/first.xml", std::string(1000, 'x')},
                           {"empty.xml", ""},
                           {"noise.bin", noise}});

    const auto package = PackageReader::open(target);
    ASSERT_EQ(package.entry_count(), 4u);
    EXPECT_EQ(package.entry_name(0), "b/second.xml");
    EXPECT_EQ(package.entry_name(1), "a/first.xml");
    EXPECT_EQ(package.read(0), "<b/>");
    // The entry was written as a/first.xml; finding it under another case shows that lookup
    // ignores case.
    EXPECT_EQ(package.read(index_of(package, "A/FIRST.xml")), std::string(1000, 'x'));
    EXPECT_EQ(package.read(index_of(package, "empty.xml")), "");
    EXPECT_EQ(package.read(index_of(package, "noise.bin")), noise);
    EXPECT_FALSE(package.find("missing.xml"));
    // Only the temporary beside it existed meanwhile.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(PackageWriter, SameEntriesGiveSameBytes)
{
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> entries{{"x.xml", "<x>text</x>"}};
    // The two calls differ only in the target path, so neither that path nor anything else that
    // varies from call to call may get into the archive.
    write_package(dir / "one.zip", entries);
    write_package(dir / "two.zip", entries);
    EXPECT_EQ(testing::read_bytes(dir / "one.zip"), testing::read_bytes(dir / "two.zip"));
}

TEST(PackageWriter, CopiesStoredAndDeflatedEntriesWithoutRecompressing)
{
    TempDir dir;
    // A source written by another tool: one entry stored, one deflated at
    // level 1, which a recompression at any other level would change.
    const auto source_path = dir / "source.zip";
    {
        int error = 0;
        zip_t* archive = zip_open(platform::path_to_utf8(source_path).c_str(),
                                  ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        // With a last argument of 0, zip_source_buffer neither copies nor frees the data. libzip
        // reads it during zip_close, so both strings have to live at least until then.
        static const std::string stored(5000, 's');
        static std::string deflated;
        for (int i = 0; i < 2000; ++i) {
            // The numbers run 0, 919, 838 and so on. As 7919 and 1000 share no factor, the 2000
            // lines pass through each value from 0 to 999 twice, which leaves deflate some
            // repetition but no trivial pattern.
            deflated += "line " + std::to_string(i * 7919 % 1000) + "\n";
        }
        zip_int64_t index = zip_file_add(
            archive, "stored.bin", zip_source_buffer(archive, stored.data(), stored.size(), 0), 0);
        zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
        index = zip_file_add(archive, "deflated.txt",
                             zip_source_buffer(archive, deflated.data(), deflated.size(), 0), 0);
        zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 1);
        // libzip does its writing here, not in the calls above, so the archive can be opened by
        // the reader only after this has succeeded.
        ASSERT_EQ(zip_close(archive), 0);
    }

    const auto source = PackageReader::open(source_path);
    PackageWriter writer;
    // The entries are copied in reverse, so the first entry of the copy must be deflated.txt.
    // Their indexes now differ between the two archives, which is why the loop below looks them up
    // by name in each.
    writer.add_copy(source, 1);
    writer.add_copy(source, 0);
    writer.write(dir / "copy.zip");

    const auto copy = PackageReader::open(dir / "copy.zip");
    ASSERT_EQ(copy.entry_count(), 2u);
    EXPECT_EQ(copy.entry_name(0), "deflated.txt");
    for (const char* name : {"stored.bin", "deflated.txt"}) {
        SCOPED_TRACE(name);
        // Equal stored bytes show that the compressed data was carried over as it was; equal
        // content alone would also hold after recompression.
        EXPECT_EQ(testing::stored_bytes(copy, index_of(copy, name)),
                  testing::stored_bytes(source, index_of(source, name)));
        EXPECT_EQ(copy.read(index_of(copy, name)), source.read(index_of(source, name)));
    }
}

TEST(PackageReader, RefusesWhatIsNoUsablePackage)
{
    TempDir dir;
    // Each call overwrites made.zip, so the bytes are returned rather than the path.
    const auto zipped = [&](const std::vector<std::pair<std::string, std::string>>& entries) {
        write_package(dir / "made.zip", entries);
        return testing::read_bytes(dir / "made.zip");
    };
    // libzip writes no name twice; names hold no CRC, so one is renamed in
    // the bytes, in its local header and in the directory.
    std::string twice = zipped({{"word/styles.xml", "<a/>"}, {"word/styles.xmz", "<b/>"}});
    // Both names have the same length, so no offset in the archive moves. Index 9 of "styles.xmz"
    // is the z; once it is changed the search no longer matches that place, and the loop ends when
    // both copies of the name are done.
    for (std::size_t at; (at = twice.find("styles.xmz")) != std::string::npos;) {
        twice[at + 9] = 'l';
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"ole compound file",
         std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
         "文档已加密，无法处理"},
        {"plain text", "hello, this is not a zip", "不是有效的 .docx 文件: "},
        {"empty file", "", "不是有效的 .docx 文件: "},
        {"part name twice", twice, "不是有效的 .docx 文件: 部件名称重复: word/styles.xml"},
        // Part names do not differ by case.
        {"part name twice in two cases",
         zipped({{"word/document.xml", "<a/>"}, {"Word/Document.XML", "<b/>"}}),
         "不是有效的 .docx 文件: 部件名称重复: word/document.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::write_bytes(dir / "in.docx", c.bytes);
        try {
            PackageReader::open(dir / "in.docx");
            ADD_FAILURE() << "opened";
        } catch (const Error& error) {
            // Finding the message at position 0 makes this a prefix check. Some expected texts
            // stop at the colon because what follows is left open.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
    EXPECT_THROW(PackageReader::open(dir / "missing.docx"), Error);
}

}  // namespace
}  // namespace vellumora::docx
