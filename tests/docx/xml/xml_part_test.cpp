#include "docx/package/memory_budget.h"
#include "docx/package/tree_memory.h"
#include "docx/xml/wml.h"
#include "docx/xml/xml_part.h"
#include "docx/xml/xml_writer.h"
#include "platform/error.h"
#include "well_formed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <string>

namespace vellumora::docx {
namespace {

using ::testing::HasSubstr;

int append_to(void* out, const char* bytes, int length)
{
    static_cast<std::string*>(out)->append(bytes, static_cast<std::size_t>(length));
    return length;
}

// libxml2's own serialiser, with the UTF-8 encoding, is the reference the
// writer must match byte for byte: outputs stay what they were when the
// engine used libxml2.
std::string libxml2_output(const std::string& xml)
{
    xmlDoc* document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr) {
        return "libxml2 refused it";
    }
    std::string out;
    xmlSaveCtxtPtr save = xmlSaveToIO(append_to, nullptr, &out, "UTF-8", 0);
    xmlSaveDoc(save, document);
    xmlSaveClose(save);
    xmlFreeDoc(document);
    return out;
}

std::string round_trip(const std::string& xml)
{
    return XmlPart::parse("part.xml", xml)->serialise();
}

TEST(XmlPart, WritesWhatLibxml2Writes)
{
    const char* cases[] = {
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\r\n<w:document xmlns:w=\"urn:w\"><w:t xml:space=\"preserve\"> 中文 "
        "</w:t><w:br/></w:document>",
        "<?xml version=\"1.0\" standalone=\"no\"?>\n<!--top--><?pi data?>"
        "<r xmlns=\"u\" xmlns:a=\"q&apos;x\" a:b=\"1&#10;2&#13;&#9;&quot;&lt;&gt;&amp;'\">"
        "<![CDATA[x]]]]><![CDATA[>y]]><![CDATA[]]><?p?>t&#13;&lt;&gt;&amp;\"'<e/><e></e><!---->"
        "</r>\n<?after?>",
        "<r a=\"中文\" b=\"tab\there\r\nline\" c=\"&#x1F600;&#65;\">\r\n x&#x9;\r</r>",
        "<?xml version='1.1'?><r xmlns:x=\"a&quot;b\" xmlns:y='c\"d' x:q='1'/>",
        "<r>\n  <p>  </p>\n</r>\n\n",
        "<r a=\"1\" xmlns:b=\"u\" b:c=\"2\" xmlns=\"v\"><e b:d=\"3\" xmlns:f=\"w\"/></r>",
    };
    // Output four times as long as its input outgrows the room made for it.
    const std::string escapes(20000, '>');
    const std::string long_cases[] = {
        "<r a=\"" + std::string(20000, '\t') + "\">" + escapes + "<e/>" + escapes + "</r>",
    };
    for (const std::string& xml : long_cases) {
        EXPECT_EQ(round_trip(xml), libxml2_output(xml));
    }
    for (const std::string xml : cases) {
        EXPECT_EQ(round_trip(xml), libxml2_output(xml)) << xml;
    }
}

TEST(XmlPart, WritesALargePartInSmallPiecesThatJoinToItsText)
{
    std::string xml = "<w:document xmlns:w=\"urn:w\"><w:body>";
    for (int i = 0; xml.size() < 3'000'000; ++i) {
        xml += "<w:p><w:r><w:t xml:space=\"preserve\">段落 " + std::to_string(i) +
               " &amp; more</w:t></w:r></w:p>";
    }
    xml += "</w:body></w:document>";
    struct Pieces final : XmlSink {
        std::string text;
        std::size_t largest = 0;
        int count = 0;
        void write(std::string_view piece) override
        {
            text += piece;
            largest = std::max(largest, piece.size());
            ++count;
        }
    } pieces;
    XmlPart::parse("part.xml", xml)->write(pieces);
    EXPECT_EQ(pieces.text, libxml2_output(xml));
    EXPECT_GT(pieces.count, 20);
    EXPECT_LT(pieces.largest, 128u * 1024);
}

// Word writes UTF-8 or UTF-16; other tools sometimes declare a legacy
// encoding, which is read through ICU and written out as UTF-8.
TEST(XmlPart, ReadsTheLegacyEncodingsOtherToolsWrite)
{
    struct Case {
        std::string xml;
        const char* text;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xe9\">\xe9</r>", "é"},
        {"<?xml version='1.0' encoding='windows-1252'?><r a=\"\xe9\">\x80</r>", "€"},
        {"<?xml version=\"1.0\" encoding=\"GB2312\"?><r a=\"\xd6\xd0\">\xd6\xd0\xce\xc4</r>",
         "中文"},
    };
    for (const Case& c : cases) {
        const std::string written = round_trip(c.xml);
        EXPECT_THAT(written, HasSubstr(std::string("encoding=\"UTF-8\"")));
        EXPECT_THAT(written, HasSubstr(std::string(c.text) + "</r>"));
    }
    for (const char* xml : {"<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><r/>",
                            "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x81</r>"}) {
        try {
            XmlPart::parse("p.xml", xml);
            ADD_FAILURE() << "accepted " << xml;
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), HasSubstr("编码"));
        }
    }
}

TEST(XmlPart, ReadsUtf16)
{
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>中文 𝄞</r>";
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    // UTF-16 by hand: every character here is in the BMP but the clef.
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>中文 𝄞</r>";
    for (const char16_t unit : text) {
        little += static_cast<char>(unit & 0xFF);
        little += static_cast<char>(unit >> 8);
        big += static_cast<char>(unit >> 8);
        big += static_cast<char>(unit & 0xFF);
    }
    for (const std::string& bytes : {little, big}) {
        EXPECT_THAT(round_trip(bytes), HasSubstr("<r>中文 𝄞</r>"));
    }
}

// pugixml reads all of these; each is malformed, so the part is refused
// with a message naming it rather than written out wrong.
TEST(XmlPart, RefusesWhatIsNotWellFormed)
{
    std::string nested;
    for (int i = 0; i < 300; ++i) {
        nested += "<a>";
    }
    for (int i = 0; i < 300; ++i) {
        nested += "</a>";
    }
    struct Case {
        const char* name;
        std::string xml;
        const char* message;
    };
    const Case cases[] = {
        {"DOCTYPE", "<!DOCTYPE r [<!ENTITY a \"b\">]><r>&a;</r>", "含有 DOCTYPE 声明"},
        {"undeclared entity", "<r>&nbsp;</r>", "未声明的实体"},
        {"entity in an attribute", "<r a=\"&x;\"/>", "未声明的实体"},
        {"reference to a forbidden character", "<r>&#1;</r>", "无效的字符引用"},
        {"reference without its end", "<r>a &amp b</r>", "未结束的引用"},
        {"control character", "<r>\x01</r>", "XML 不允许的字符"},
        {"U+FFFE", "<r>\xEF\xBF\xBE</r>", "XML 不允许的字符"},
        {"malformed UTF-8", "<r>\xC3\x28</r>", "不是有效的 UTF-8"},
        {"overlong UTF-8", "<r>\xC0\xBC</r>", "不是有效的 UTF-8"},
        // Plain text is passed over eight bytes or one ideograph at a time.
        {"control character after a long ASCII run", "<r>abcdefghijklmnop\x02q</r>",
         "XML 不允许的字符"},
        {"broken sequence after ideographs", "<r>中文中文\xE4\xB8</r>", "不是有效的 UTF-8"},
        {"ideograph cut short at the end", "<r/>\xE4\xB8", "不是有效的 UTF-8"},
        {"attribute twice", "<r a=\"1\" a=\"2\"/>", "属性重复"},
        {"attribute twice through two prefixes",
         "<r xmlns:p=\"u\" xmlns:q=\"u\" p:a=\"1\" q:a=\"2\"/>", "属性重复"},
        {"unbound element prefix", "<r><w:r/></r>", "未绑定"},
        {"unbound attribute prefix", "<r w:val=\"1\"/>", "未绑定"},
        // A fuzzer's find: a stray run whose prefix names no namespace.
        {"stray prefix under a default namespace",
         "<document xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<body><p><w:r><w:t>x</w:t></w:r></p></body></document>",
         "未绑定"},
        {"prefix bound to nothing", "<r xmlns:p=\"\"/>", "无效的命名空间声明"},
        {"less-than in an attribute", "<r a=\"<\"/>", "属性值中含有"},
        {"double hyphen in a comment", "<r><!-- a -- b --></r>", "注释"},
        {"second root", "<r/><s/>", "根元素之外还有元素"},
        {"declaration not first", "<!--c--><?xml version=\"1.0\"?><r/>", "XML 声明不在开头"},
        {"processing instruction named xml", "<r><?XML x?></r>", "XML 格式错误"},
        {"colon in a processing instruction's target", "<r><?a:b x?></r>", "处理指令"},
        {"name with two colons", "<a:b:c xmlns:a=\"u\"/>", "无效的元素名"},
        {"name with a character names cannot hold", "<r\xC3\x97/>", "无效的元素名"},
        // pugixml checks only a whole name's first character; each side of
        // the colon must begin as a name does.
        {"local name beginning with a dot", "<w:d xmlns:w=\"u\"><w:.x/></w:d>", "无效的元素名"},
        {"local name beginning with a middle dot", "<w:\xC2\xB7x xmlns:w=\"u\"/>", "无效的元素名"},
        {"attribute's local name beginning with a digit", "<r xmlns:w=\"u\" w:1a=\"v\"/>",
         "无效的属性名"},
        {"prefix with a colon declared", "<r xmlns:w=\"u\" xmlns:w:=\"x\"/>", "无效的命名空间声明"},
        {"empty prefix declared", "<r xmlns:=\"u\"/>", "无效的命名空间声明"},
        {"prefix beginning with a digit declared", "<r xmlns:1=\"u\"/>", "无效的命名空间声明"},
        // pugixml drops text beside the root without a word.
        {"text before the declaration", "junk<?xml version=\"1.0\"?><r/>", "根元素之外有文本"},
        {"blank before the declaration", " <?xml version=\"1.0\"?><r/>", "XML 声明不在开头"},
        {"text between comment and root", "<!--c--> x <r/>", "根元素之外有文本"},
        {"text after the root", "<r/>junk", "根元素之外有文本"},
        {"one character after the root", "<r/>\nj", "根元素之外有文本"},
        {"bad version", "<?xml version=\"2.0\"?><r/>", "版本"},
        {"nesting too deep", nested, "嵌套"},
        {"mismatched tags", "<r><a></r>", "XML 格式错误"},
        {"no root", "<!--only-->", "XML 格式错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            XmlPart::parse("word/document.xml", c.xml);
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), HasSubstr("word/document.xml: "));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

TEST(XmlPart, FindsElementsByNamespaceWhateverTheirPrefix)
{
    const std::string w = "urn:w";
    struct Case {
        const char* name;
        std::string xml;
        int runs;  // children of the root's first child that are runs of urn:w
    };
    const Case cases[] = {
        {"prefix", "<w:d xmlns:w=\"urn:w\"><w:p><w:r/><w:r/></w:p></w:d>", 2},
        {"default namespace", "<d xmlns=\"urn:w\"><p><r/><x:r xmlns:x=\"urn:x\"/></p></d>", 1},
        {"other prefix inside", "<w:d xmlns:w=\"urn:w\"><w:p><v:r xmlns:v=\"urn:w\"/></w:p></w:d>",
         1},
        {"prefix rebound inside",
         "<w:d xmlns:w=\"urn:w\"><w:p xmlns:w=\"urn:other\"><w:r/></w:p></w:d>", 0},
        {"two prefixes on the root",
         "<w:d xmlns:w=\"urn:w\" xmlns:v=\"urn:w\"><w:p><v:r/><w:r/></w:p></w:d>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = XmlPart::parse("part.xml", c.xml);
        EXPECT_EQ(part->ns_uri(), w);
        int runs = 0;
        for (Node child = part->root().first().first(); child; child = child.next()) {
            runs += wml::is(child, "r") ? 1 : 0;
        }
        EXPECT_EQ(runs, c.runs);
    }
}

// New elements and attributes land in the part's namespace wherever they
// are put, declaring a prefix where the one in force means something else.
TEST(XmlPart, NewNodesStayInThePartNamespaceUnderShadowingDeclarations)
{
    const char* cases[] = {
        "<w:r xmlns:w=\"W\"><v:p xmlns:v=\"W\" xmlns:w=\"urn:other\"><w:x/></v:p></w:r>",
        "<r xmlns=\"W\"><p xmlns=\"urn:other\"><x/></p></r>",
        "<w:r xmlns:w=\"W\"><v:p xmlns:v=\"W\"><w:x xmlns:w=\"urn:other\"/></v:p></w:r>",
        "<r xmlns=\"W\"><p/></r>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto part = XmlPart::parse("part.xml", text);
        const Node inner = part->root().first();
        const Node added = wml::append_child(inner, "added");
        wml::set_attribute(added, "val", "1");
        EXPECT_TRUE(wml::is(added, "added"));
        EXPECT_EQ(wml::attribute(added, "val"), "1");
        const std::string written = part->serialise();
        EXPECT_EQ(fuzz::xml_fault(written), std::nullopt) << written;

        auto again = XmlPart::parse("part.xml", written);
        Node found;
        for (Node child = again->root().first().first(); child; child = child.next()) {
            if (wml::is(child, "added")) {
                found = child;
            }
        }
        ASSERT_TRUE(found) << written;
        EXPECT_EQ(wml::attribute(found, "val"), "1") << written;
    }
}

// Elements and attributes the part creates share one copy of each name; a
// later rename of one node, a copy within the part and a copy into another
// part that outlives this one leave every other node its own name.
TEST(XmlPart, NodesOfOneNameKeepItApart)
{
    auto part = XmlPart::parse("part.xml", "<w:r xmlns:w=\"W\"/>");
    const Node first = wml::append_child(part->root(), "added");
    const Node second = wml::append_child(part->root(), "added");
    wml::set_attribute(first, "val", "1");
    wml::set_attribute(second, "val", "2");
    first.xml().set_name("w:add");
    first.xml().first_attribute().set_name("w:va");
    EXPECT_TRUE(wml::is(second, "added"));
    EXPECT_EQ(wml::attribute(second, "val"), "2");
    wml::copy_to_end(second, part->root());

    auto other = XmlPart::parse("other.xml", "<w:r xmlns:w=\"W\"/>");
    wml::copy_to_end(second, other->root());
    EXPECT_EQ(part->serialise(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:r xmlns:w=\"W\"><w:add w:va=\"1\"/>"
              "<w:added w:val=\"2\"/><w:added w:val=\"2\"/></w:r>\n");
    part.reset();
    EXPECT_EQ(other->serialise(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:r xmlns:w=\"W\">"
                                  "<w:added w:val=\"2\"/></w:r>\n");
}

// What a tree takes, as pugixml allocates it, against the bound reserved
// before parsing; a part of the corpus is held to it in corpus_test.cpp.
std::uint64_t tree_bytes(const std::string& xml)
{
    MemoryBudget budget(std::uint64_t{1} << 40);
    MemoryBudget::Reservation reservation = budget.reserve(0);
    TreeMemory memory(budget, reservation, 0);
    const auto part = XmlPart::parse("part.xml", xml);
    return memory.in_use();
}

// Documents open on one thread may close in any order, and a tree may
// outlive the account it was charged to; nothing refers to a closed one.
TEST(XmlPart, TreesOutliveTheAccountsTheyWereChargedTo)
{
    MemoryBudget budget(std::uint64_t{1} << 30);
    MemoryBudget::Reservation first = budget.reserve(0);
    MemoryBudget::Reservation second = budget.reserve(0);
    std::unique_ptr<XmlPart> part;
    {
        auto older = std::make_unique<TreeMemory>(budget, first, 0);
        auto newer = std::make_unique<TreeMemory>(budget, second, 0);
        older.reset();
        part = XmlPart::parse("part.xml", "<r><a/><b/></r>");
        EXPECT_GT(newer->in_use(), 0u);
    }
    wml::append_child(part->root(), "c");
    part.reset();
    EXPECT_EQ(XmlPart::parse("part.xml", "<r/>")->serialise(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
}

TEST(XmlPart, TreesStayWithinTheBoundReservedBeforeParsing)
{
    const auto repeated = [](const std::string& piece, int times) {
        std::string out = "<r>";
        for (int i = 0; i < times; ++i) {
            out += piece;
        }
        return out + "</r>";
    };
    const std::string cases[] = {
        repeated("<a/>", 20000),
        repeated("x<a/>", 20000),
        repeated("<a b=\"\" c=\"\" d=\"\"/>", 20000),
        repeated("<w:p xmlns:w=\"u\"><w:r><w:t>text</w:t></w:r></w:p>", 20000),
        repeated("<!--c--><?p?><![CDATA[x]]>", 20000),
    };
    for (const std::string& xml : cases) {
        EXPECT_LE(tree_bytes(xml), XmlPart::memory_bound(xml).tree) << xml.substr(0, 40);
    }
}

}  // namespace
}  // namespace vellumora::docx
