#include "docx/xml_writer.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <string>

namespace vellumora::docx {
namespace {

int append_to(void* out, const char* bytes, int length)
{
    static_cast<std::string*>(out)->append(bytes, static_cast<std::size_t>(length));
    return length;
}

// libxml2's own serialiser, with the UTF-8 encoding, is the reference the
// writer must match byte for byte.
std::string libxml2_output(xmlDoc* document)
{
    std::string out;
    xmlSaveCtxtPtr save = xmlSaveToIO(append_to, nullptr, &out, "UTF-8", 0);
    xmlSaveDoc(save, document);
    xmlSaveClose(save);
    return out;
}

TEST(XmlWriter, WritesWhatLibxml2Writes)
{
    const char* cases[] = {
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\r\n<w:document xmlns:w=\"urn:w\"><w:t xml:space=\"preserve\"> 中文 "
        "</w:t><w:br/></w:document>",
        "<?xml version=\"1.0\" standalone=\"no\"?>\n<!--top--><?pi data?>"
        "<r xmlns=\"u\" xmlns:a=\"q&apos;x\" a:b=\"1&#10;2&#13;&#9;&quot;&lt;&gt;&amp;'\">"
        "<![CDATA[x]]]]><![CDATA[>y]]><![CDATA[]]><?p?>t&#13;&lt;&gt;&amp;\"'<e/><e></e><!---->"
        "</r>\n<?after?>",
        "<r a=\"中文\"/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xe9\">\xe9</r>",
        "<?xml version='1.1'?><r xmlns:x=\"a&quot;b\" xmlns:y='c\"d'/>",
    };
    for (const std::string xml : cases) {
        xmlDoc* document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        ASSERT_NE(document, nullptr) << xml;
        EXPECT_EQ(write_xml(document), libxml2_output(document)) << xml;
        xmlFreeDoc(document);
    }
}

xmlDoc* parse(const std::string& xml)
{
    return xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

TEST(XmlWriter, NamespaceUrisSurviveAWriteAndAParse)
{
    xmlDoc* document = parse("<r xmlns:x=\"urn:a&amp;b&lt;c&#10;&#9;d&#13;\" xmlns='q\"x'/>");
    ASSERT_NE(document, nullptr);
    const std::string written = write_xml(document);
    EXPECT_NE(written.find("xmlns:x=\"urn:a&amp;b&lt;c&#10;&#9;d&#13;\""), std::string::npos)
        << written;
    xmlDoc* again = parse(written);
    ASSERT_NE(again, nullptr) << written;
    for (const xmlNs *before = xmlDocGetRootElement(document)->nsDef,
                     *after = xmlDocGetRootElement(again)->nsDef;
         before != nullptr; before = before->next, after = after->next) {
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(xmlStrEqual(before->href, after->href)) << after->href;
    }
    xmlFreeDoc(document);
    xmlFreeDoc(again);
}

// A node created after parsing refers to the root's namespace; where an
// element between has bound that prefix (or the default) to another URI,
// the node must still come out in the root's namespace.
TEST(XmlWriter, NewNodesStayInTheRootNamespaceUnderShadowingDeclarations)
{
    const char* cases[] = {
        "<w:r xmlns:w=\"W\"><v:p xmlns:v=\"W\" xmlns:w=\"urn:other\"><w:x/></v:p></w:r>",
        "<r xmlns=\"W\"><p xmlns=\"urn:other\"><x/></p></r>",
        "<w:r xmlns:w=\"W\"><v:p xmlns:v=\"W\"><w:x xmlns:w=\"urn:other\"/></v:p></w:r>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        xmlDoc* document = parse(text);
        ASSERT_NE(document, nullptr);
        xmlNode* root = xmlDocGetRootElement(document);
        xmlNode* inner = xmlFirstElementChild(root);
        xmlNode* added = xmlNewDocNode(document, root->ns, xml("added"), nullptr);
        xmlAddChild(inner, added);
        if (root->ns->prefix != nullptr) {
            xmlNewNsProp(added, root->ns, xml("val"), xml("1"));
        }
        const std::string written = write_xml(document);
        xmlFreeDoc(document);

        xmlDoc* again = parse(written);
        ASSERT_NE(again, nullptr) << written;
        const xmlNode* found =
            xmlFirstElementChild(xmlFirstElementChild(xmlDocGetRootElement(again)));
        for (; found != nullptr && !xmlStrEqual(found->name, xml("added")); found = found->next) {
        }
        ASSERT_NE(found, nullptr) << written;
        EXPECT_STREQ(reinterpret_cast<const char*>(found->ns->href), "W") << written;
        if (found->properties != nullptr) {
            EXPECT_STREQ(reinterpret_cast<const char*>(found->properties->ns->href), "W");
        }
        xmlFreeDoc(again);
    }
}

}  // namespace
}  // namespace vellumora::docx
