#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumora::docx::xml_input {

// pugixml reads much that XML forbids; what it lets through is checked here
// and in xml_encoding.h, so that a part the engine accepts is well-formed
// namespace-aware XML and everything written from it is too. Every failure
// throws vellumora::Error with text in the form "XML 格式错误 (...)".

// What the parser options leave to check() below: entity and character
// references stay as written, a DOCTYPE becomes a node that is refused, and
// text beside the root, which pugixml drops from a whole document, is kept
// as a fragment's so that it can be refused.
constexpr unsigned parse_options = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_declaration | pugi::parse_doctype |
                                   pugi::parse_ws_pcdata | pugi::parse_wconv_attribute |
                                   pugi::parse_eol | pugi::parse_fragment;

// Deeper nesting is refused, as libxml2 does by default: it stops stack
// exhaustion in everything that walks a tree recursively.
constexpr std::size_t max_depth = 256;

// Namespace declarations as (prefix, URI); the default namespace has prefix "".
using Bindings = std::vector<std::pair<std::string_view, std::string_view>>;

struct Declarations {
    Bindings root;   // on the root element
    Bindings inner;  // on any element below it
};

// Checks the parsed tree and replaces its references by the characters they
// stand for, in place: only the five predefined entities and character
// references of allowed characters are accepted. Refuses a DOCTYPE, a
// misplaced XML declaration, text or a second element beside the root,
// invalid names, "--" in a comment, "<" in an attribute value, an attribute
// twice (also under two prefixes of one namespace), unbound prefixes and
// nesting deeper than max_depth.
Declarations check(pugi::xml_document& document);

}  // namespace vellumora::docx::xml_input
