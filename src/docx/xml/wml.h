#pragma once

#include "docx/xml/xml_node.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vellumora::docx::wml {

// WordprocessingML nodes, matched by local name within the namespace of
// their part's root element, so that transitional and strict documents are
// handled alike.

inline constexpr std::string_view transitional_namespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view strict_namespace =
    "http://purl.oclc.org/ooxml/wordprocessingml/main";

bool in_part_namespace(Node node);
bool is(Node node, std::string_view local_name);
// The local name of an element of the part's namespace; empty for any other node.
std::string_view local_name(Node node);
// The part of an element's or attribute's name after its prefix, whatever
// its namespace.
std::string_view unqualified_name(Node node);
std::string_view unqualified_name(const char* qualified_name);
Node first_child(Node parent, std::string_view local_name);
Node next_sibling(Node node, std::string_view local_name);

// New elements of the part's namespace, placed as their names say.
Node append_child(Node parent, std::string_view local_name);
Node prepend_child(Node parent, std::string_view local_name);
Node insert_before(Node sibling, std::string_view local_name);
Node insert_after(Node sibling, std::string_view local_name);
// The first child so named, created as `parent`'s first child where missing
// (a paragraph's or a run's properties, a paragraph's style reference).
Node first_child_or_prepend(Node parent, std::string_view local_name);

// Removes `node` and everything in it from its part.
void remove(Node node);
// Moves `node` before `sibling`, or to the end of `parent`, keeping the
// meaning of its prefixes.
void move_before(Node node, Node sibling);
void move_to_end(Node node, Node parent);
// A deep copy of `node` placed at the end of `parent`, or before `sibling`.
Node copy_to_end(Node node, Node parent);

std::optional<std::string> attribute(Node node, std::string_view local_name);
void set_attribute(Node node, std::string_view local_name, std::string_view value);
// Gives `node` each of the attributes `values` names, with its value, and
// removes those `removed` names, in one pass over what it has: attributes
// it has keep their place, new ones follow in the order given.
void set_attributes(Node node,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> values,
                    std::initializer_list<std::string_view> removed);
// Removes those of the named attributes that `node` has, in one pass.
void remove_attributes(Node node, std::initializer_list<std::string_view> local_names);
// w:val="1", "true" and "on" (and a missing w:val on a flag element) mean on.
bool is_on(std::string_view value);

// Records that the part holding `node` must be written anew on save.
void mark_changed(Node node);

}  // namespace vellumora::docx::wml
