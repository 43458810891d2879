#pragma once

#include "docx/xml/name_table.h"
#include "docx/xml/xml_node.h"

#include <initializer_list>
#include <span>
#include <string_view>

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
    // The children `local_names` (at most eight, known to the sequence and
    // given in its order) of `parent` into `found`, in one pass over what it
    // has; those missing are created in their places.
    void children(Node parent, std::span<const std::string_view> local_names,
                  std::span<Node> found) const;

private:
    std::size_t rank_of_name(std::string_view local_name) const;

    // Names are ranked for every sibling a new child passes. Elements of
    // other namespaces and unknown ones rank after the sequence, and the
    // change record after them.
    NameTable<std::size_t> ranks_;
    std::size_t unknown_rank_;
};

// The sequences of CT_RPr and CT_PPr.
const ChildOrder& run_properties_order();
const ChildOrder& paragraph_properties_order();

}  // namespace vellumora::docx
