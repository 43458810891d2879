#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <functional>

namespace vellumora::docx {

class XmlPart;

// A node of a parsed part together with that part. pugixml nodes know only
// their qualified names; the part resolves them to namespaces and records
// that an edit made through the node changed it.
class Node {
public:
    Node() = default;
    Node(pugi::xml_node xml, XmlPart* part) : xml_(xml), part_(part) {}

    pugi::xml_node xml() const { return xml_; }
    XmlPart& part() const { return *part_; }

    explicit operator bool() const { return static_cast<bool>(xml_); }
    bool operator==(const Node& other) const { return xml_ == other.xml_; }

    bool is_element() const { return xml_.type() == pugi::node_element; }
    Node parent() const { return {xml_.parent(), part_}; }
    Node first() const { return {xml_.first_child(), part_}; }
    Node next() const { return {xml_.next_sibling(), part_}; }

private:
    pugi::xml_node xml_;
    XmlPart* part_ = nullptr;
};

}  // namespace vellumora::docx

template <>
struct std::hash<vellumora::docx::Node> {
    std::size_t operator()(const vellumora::docx::Node& node) const
    {
        return node.xml().hash_value();
    }
};
