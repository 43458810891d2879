#pragma once

#include <pugixml.hpp>

#include <string>

namespace vellumora::docx {

// The document as UTF-8 XML text, byte for byte as libxml2's serialiser
// writes a parsed document with the UTF-8 encoding and no formatting (the
// engine's outputs stay what they were when it used libxml2). `version` is
// the declaration's, or empty for "1.0"; `standalone` is -1 when the
// declaration says nothing, 0 for "no" and 1 for "yes". Namespace
// declarations come before the other attributes of an element. Appends to
// `out`.
void write_xml(const pugi::xml_document& document, const std::string& version, int standalone,
               std::string& out);

}  // namespace vellumora::docx
