#pragma once

#include <string>

struct _xmlDoc;

namespace vellumora::docx {

// The document as UTF-8 XML text, byte for byte as libxml2's own serialiser
// writes it with the UTF-8 encoding and no formatting, at a fraction of its
// cost. Throws vellumora::Error for a node a parsed part cannot hold.
std::string write_xml(const _xmlDoc* document);

}  // namespace vellumora::docx
