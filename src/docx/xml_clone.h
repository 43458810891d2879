#pragma once

struct _xmlNode;

namespace vellumora::docx {

// A deep copy of `node`, not yet linked, whose namespaces resolve against
// those in scope at `parent`, so that it adds no declarations of its own
// once it stands there.
_xmlNode* clone_into(const _xmlNode* node, _xmlNode* parent);

}  // namespace vellumora::docx
