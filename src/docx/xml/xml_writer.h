#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace vellumora::docx {

// Where written XML goes, a piece at a time.
class XmlSink {
public:
    virtual void write(std::string_view piece) = 0;

protected:
    ~XmlSink() = default;
};

// The document as UTF-8 XML text, byte for byte as libxml2's serialiser
// writes a parsed document with the UTF-8 encoding and no formatting (the
// engine's outputs stay what they were when it used libxml2). `version` is
// the declaration's, or empty for "1.0"; `standalone` is -1 when the
// declaration says nothing, 0 for "no" and 1 for "yes". Namespace
// declarations come before the other attributes of an element. Hands `out`
// pieces of a few ten kilobytes, never the whole part at once.
void write_xml(const pugi::xml_document& document, const std::string& version, int standalone,
               XmlSink& out);

}  // namespace vellumora::docx
