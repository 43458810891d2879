/*
 * Deep-copies a libxml2 subtree for a parent that may belong to another document.
 */
#include "docx/xml_clone.h"

#include "platform/error.h"

#include <libxml/tree.h>

namespace vellumora::docx {

xmlNode* clone_into(const xmlNode* node, xmlNode* parent)
{
    xmlNode* copy = nullptr;
    // Returns 1 for unsupported node types, -1 for failures; both throw.
    if (xmlDOMWrapCloneNode(nullptr, node->doc, const_cast<xmlNode*>(node), &copy, parent->doc,
                            parent, 1, 0) != 0 ||
        copy == nullptr) {
        throw Error("无法复制文档元素");
    }
    return copy;
}

}  // namespace vellumora::docx
