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

}  // namespace
}  // namespace vellumora::docx
