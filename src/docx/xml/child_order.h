#pragma once

#include "docx/xml/xml_node.h"

#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace vellumora::docx {

// The order the schema demands for the children of a property element
// (w:rPr, w:pPr). Word refuses a document whose properties stand out of order.
class ChildOrder {
public:
    // `sequence`: the WordprocessingML children in schema order. Elements of
    // other namespaces (w14 extensions) follow them, and only `change_record`
    // (w:rPrChange, w:pPrChange) comes after those.
    ChildOrder(std::initializer_list<const char*> sequence, const char* change_record);

    // The child `local_name` of `parent`, created in its place where missing.
    Node child(Node parent, std::string_view local_name) const;

private:
    std::size_t rank(Node element) const;
    std::size_t rank_of_name(std::string_view local_name) const;

    // Names are ranked for every sibling a new child passes: the hash takes
    // a name's length and its first and last characters, which tell the
    // names of a sequence nearly apart, rather than every character.
    struct CheapHash {
        std::size_t operator()(std::string_view name) const
        {
            return name.empty()
                       ? 0
                       : name.size() * 65599 + static_cast<unsigned char>(name.front()) * 257 +
                             static_cast<unsigned char>(name.back());
        }
    };
    std::unordered_map<std::string_view, std::size_t, CheapHash> ranks_;
    std::string_view change_record_;
};

// The sequences of CT_RPr and CT_PPr.
const ChildOrder& run_properties_order();
const ChildOrder& paragraph_properties_order();

}  // namespace vellumora::docx
