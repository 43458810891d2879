#include "docx/document.h"
#include "docx/package/package_writer.h"
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "platform/paths.h"
#include "platform/thread_cache.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <thread>

namespace vellumora::docx {
namespace {

using testing::TempDir;

constexpr const char* rels_namespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* relationship_base =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string relationships(const std::string& type, const std::string& target)
{
    return std::string("<Relationships xmlns=\"") + rels_namespace +
           "\"><Relationship Id=\"rId9\" Type=\"" + relationship_base +
           "customXml\" Target=\"../customXml/item1.xml\"/><Relationship Id=\"rId1\" Type=\"" +
           relationship_base + type + "\" Target=\"" + target + "\"/></Relationships>";
}

std::string open_error(const std::filesystem::path& path,
                       Document::Contents contents = Document::Contents::parsed)
{
    try {
        testing::open_document(path, contents);
    } catch (const Error& error) {
        return error.what();
    }
    return "(opened)";
}

TEST(DocumentOpen, FindsMainAndStylesPartsThroughRelationships)
{
    TempDir dir;
    write_package(
        dir / "in.docx",
        {{"_rels/.rels", relationships("officeDocument", "/content/main%20part.xml")},
         {"word/document.xml", testing::document_xml("<w:p><w:r><w:t>decoy</w:t>"
                                                     "</w:r></w:p>")},
         {"content/main part.xml",
          testing::document_xml("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"
                                "<w:r><w:t>real</w:t></w:r></w:p>")},
         {"content/_rels/main part.xml.rels", relationships("styles", "./../look/./s.xml")},
         {"look/s.xml", testing::standard_styles_xml()}});
    auto document = testing::open_document(dir / "in.docx");
    const auto paragraphs = document.paragraphs().body();
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(VisibleText(paragraphs[0]).text(), "real");
    EXPECT_EQ(paragraphs[0].style_name(), "Heading 1");

    paragraphs[0].runs()[0].set_text("edited");
    document.save(dir / "out.docx");
    EXPECT_EQ(VisibleText(testing::open_document(dir / "out.docx").paragraphs().body()[0]).text(),
              "edited");
    EXPECT_NE(testing::read_part(dir / "out.docx", "word/document.xml").find("decoy"),
              std::string::npos);
}

TEST(DocumentOpen, OpensChineseFileNames)
{
    TempDir dir;
    const auto path = dir.path() / platform::path_from_utf8("文档 一.docx");
    testing::write_docx(path, "<w:p><w:r><w:t>中文</w:t></w:r></w:p>");
    auto document = testing::open_document(path);
    EXPECT_EQ(VisibleText(document.paragraphs().body()[0]).text(), "中文");
    document.save(dir.path() / platform::path_from_utf8("输出.docx"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / platform::path_from_utf8("输出.docx")));
}

// Overwrites a 32-bit field of the entry `name` in its local header and in
// the central directory.
std::string with_field(std::string zip, const std::string& name, std::size_t local_offset,
                       std::size_t central_offset, std::uint32_t value)
{
    for (const bool central : {true, false}) {
        const std::string signature =
            central ? std::string("PK\x01\x02", 4) : std::string("PK\x03\x04", 4);
        const std::size_t field = central ? central_offset : local_offset;
        const std::size_t name_offset = central ? 46 : 30;
        for (auto at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 1)) {
            if (zip.compare(at + name_offset, name.size(), name) == 0) {
                for (int byte = 0; byte < 4; ++byte) {
                    zip[at + field + byte] = static_cast<char>((value >> (8 * byte)) & 0xFF);
                }
            }
        }
    }
    return zip;
}

TEST(DocumentOpen, RefusesBrokenEncryptedAndHostileDocuments)
{
    TempDir dir;
    const auto good = dir / "good.docx";
    testing::write_docx(good, "<w:p><w:r><w:t>text</w:t></w:r></w:p>");
    const std::string good_bytes = testing::read_bytes(good);

    const auto with_document = [&](const std::string& document) {
        write_package(dir / "made.docx",
                      {{"_rels/.rels", relationships("officeDocument", "word/document.xml")},
                       {"word/document.xml", document}});
        return testing::read_bytes(dir / "made.docx");
    };
    const std::string no_main = [&] {
        write_package(dir / "made.docx",
                      {{"_rels/.rels", relationships("officeDocument", "word/missing.xml")},
                       {"word/document.xml", testing::document_xml("")}});
        return testing::read_bytes(dir / "made.docx");
    }();
    const std::string encrypted_entry = [&] {
        const auto path = dir / "encrypted.docx";
        std::filesystem::copy_file(good, path);
        int error = 0;
        zip_t* archive = zip_open(platform::path_to_utf8(path).c_str(), 0, &error);
        const auto index = zip_name_locate(archive, "word/document.xml", 0);
        EXPECT_EQ(zip_file_set_encryption(archive, index, ZIP_EM_AES_256, "secret"), 0);
        EXPECT_EQ(zip_close(archive), 0);
        return testing::read_bytes(path);
    }();

    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"truncated zip", good_bytes.substr(0, good_bytes.size() / 2), "不是有效的 .docx 文件: "},
        {"OLE compound file (Word's encryption)",
         std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(1024, '\0'),
         "文档已加密，无法处理"},
        {"encrypted zip entry", encrypted_entry, "文档已加密，无法处理"},
        {"main part missing", no_main, "不是有效的 .docx 文件: 找不到主文档部件"},
        {"malformed XML", with_document(testing::document_xml("<w:p>")),
         "不是有效的 .docx 文件: word/document.xml: XML 格式错误"},
        {"DOCTYPE with entities",
         with_document("<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaaaaaa\">"
                       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                       "2006/main\"><w:body><w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body>"
                       "</w:document>"),
         "不是有效的 .docx 文件: word/document.xml: 含有 DOCTYPE 声明"},
        {"external entity",
         with_document("<?xml version=\"1.0\"?><!DOCTYPE d SYSTEM \"file:///etc/passwd\">"
                       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                       "2006/main\"/>"),
         "不是有效的 .docx 文件: word/document.xml: 含有 DOCTYPE 声明"},
        {"not a Word document", with_document("<x:workbook xmlns:x=\"urn:other\"/>"),
         "不是有效的 .docx 文件: word/document.xml 不是 Word 文档的正文部件"},
        // A zip bomb declares a gigantic inflated size.
        {"declared size of a zip bomb",
         with_field(good_bytes, "word/document.xml", 22, 24, 0x30000000),
         "文档部件过大，无法处理: word/document.xml"},
        {"zip bomb in a part that is only copied",
         with_field(good_bytes, "[Content_Types].xml", 22, 24, 0x30000000),
         "文档部件过大，无法处理: [Content_Types].xml"},
        {"many parts adding up to a bomb",
         [&] {
             std::string zip = good_bytes;
             for (const char* name : {"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                      "word/_rels/document.xml.rels", "word/styles.xml"}) {
                 zip = with_field(zip, name, 22, 24, 500u * 1024 * 1024);
             }
             return zip;
         }(),
         "文档过大，无法处理"},
        {"damaged part that is only copied",
         with_field(good_bytes, "[Content_Types].xml", 14, 16, 0x12345678),
         "不是有效的 .docx 文件: [Content_Types].xml: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::write_bytes(dir / "in.docx", c.bytes);
        EXPECT_EQ(open_error(dir / "in.docx").rfind(c.message, 0), 0u)
            << open_error(dir / "in.docx");
    }
    EXPECT_EQ(open_error(dir / "absent.docx"),
              "无法打开文件: " + platform::path_to_utf8(dir / "absent.docx") + ": 不存在");
    EXPECT_EQ(open_error(dir.path()),
              "无法打开文件: " + platform::path_to_utf8(dir.path()) + ": 是文件夹");
}

// For a run whose steps change no document: the package is checked as ever,
// its parts included, but no XML is parsed, and the copy keeps every part.
TEST(DocumentOpen, StoredContentsAreCheckedButNotParsed)
{
    TempDir dir;
    testing::write_docx(dir / "good.docx", "<w:p><w:r><w:t>text</w:t></w:r></w:p>");
    const std::string good_bytes = testing::read_bytes(dir / "good.docx");
    testing::write_docx(dir / "malformed.docx", "<w:p>");
    {
        Document stored =
            testing::open_document(dir / "malformed.docx", Document::Contents::stored);
        EXPECT_TRUE(stored.paragraphs().body().empty());
        EXPECT_TRUE(stored.paragraphs().main_story().empty());
        stored.save(dir / "copy.docx");
    }
    EXPECT_EQ(testing::read_part(dir / "copy.docx", "word/document.xml"),
              testing::read_part(dir / "malformed.docx", "word/document.xml"));

    for (const char* part : {"word/document.xml", "[Content_Types].xml"}) {
        SCOPED_TRACE(part);
        testing::write_bytes(dir / "damaged.docx",
                             with_field(good_bytes, part, 14, 16, 0x12345678));
        EXPECT_EQ(open_error(dir / "damaged.docx", Document::Contents::stored)
                      .rfind("不是有效的 .docx 文件: " + std::string(part) + ": ", 0),
                  0u);
    }
}

TEST(DocumentOpen, DocumentsOpenAndSaveOnSeveralThreadsAtOnce)
{
    TempDir dir;
    testing::write_docx(dir / "in.docx", "<w:p><w:r><w:t>x</w:t></w:r></w:p>");
    testing::write_docx(dir / "bad.docx", "<w:p>");
    std::vector<std::string> failures(4);
    std::vector<std::thread> threads;
    for (std::size_t worker = 0; worker < failures.size(); ++worker) {
        threads.emplace_back([&, worker] {
            const platform::ThreadCacheOwner thread_cache;
            const auto output = dir / ("out" + std::to_string(worker) + ".docx");
            for (int round = 0; round < 20; ++round) {
                auto document = testing::open_document(dir / "in.docx");
                document.paragraphs().body()[0].runs()[0].set_text(std::to_string(worker));
                document.save(output);
                if (VisibleText(testing::open_document(output).paragraphs().body()[0]).text() !=
                    std::to_string(worker)) {
                    failures[worker] = "wrong text";
                }
                if (open_error(dir / "bad.docx").find("XML 格式错误") == std::string::npos) {
                    failures[worker] = open_error(dir / "bad.docx");
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<std::string>(4));
}

}  // namespace
}  // namespace vellumora::docx
