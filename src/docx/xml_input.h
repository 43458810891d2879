#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumora::docx::xml_input {

// pugixml reads much that XML forbids; what it lets through is checked here,
// so that a part the engine accepts is well-formed namespace-aware XML and
// everything written from it is too. Every failure throws vellumora::Error
// with `detail` text in the form "XML 格式错误 (...)".

// `bytes` as UTF-8 (UTF-16 is converted), with every byte checked: malformed
// UTF-8 and characters XML does not allow (control characters, U+FFFE,
// U+FFFF) are refused.
std::string to_checked_utf8(std::string bytes);
// At most the bytes to_checked_utf8() holds beside `bytes` while converting them.
std::size_t conversion_bytes(std::string_view bytes);

// What the parser options leave to check() below: entity and character
// references stay as written, and a DOCTYPE becomes a node that is refused.
constexpr unsigned parse_options = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_declaration | pugi::parse_doctype |
                                   pugi::parse_ws_pcdata | pugi::parse_wconv_attribute |
                                   pugi::parse_eol;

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

// The line of byte `offset`, for messages.
std::size_t line_at(std::string_view text, std::size_t offset);

}  // namespace vellumora::docx::xml_input
