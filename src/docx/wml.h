#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

struct _xmlNode;

namespace vellumora::docx::wml {

// WordprocessingML nodes, matched by local name within the namespace of
// their part's root element, so that transitional and strict documents are
// handled alike.

inline constexpr std::string_view transitional_namespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view strict_namespace =
    "http://purl.oclc.org/ooxml/wordprocessingml/main";

bool in_part_namespace(const _xmlNode* node);
bool is(const _xmlNode* node, const char* local_name);
_xmlNode* first_child(const _xmlNode* parent, const char* local_name);
_xmlNode* next_sibling(const _xmlNode* node, const char* local_name);
// A new, unlinked element of the part of `context`.
_xmlNode* new_element(const _xmlNode* context, const char* local_name);
// The first child so named, created as `parent`'s first child where missing
// (a paragraph's or a run's properties, a paragraph's style reference).
_xmlNode* first_child_or_prepend(_xmlNode* parent, const char* local_name);

std::optional<std::string> attribute(const _xmlNode* node, const char* local_name);
void set_attribute(_xmlNode* node, const char* local_name, std::string_view value);
// Removes those of the named attributes that `node` has, in one pass.
void remove_attributes(_xmlNode* node, std::initializer_list<const char*> local_names);
// w:val="1", "true" and "on" (and a missing w:val on a flag element) mean on.
bool is_on(std::string_view value);

// Records that the part holding `node` must be written anew on save.
void mark_changed(const _xmlNode* node);

}  // namespace vellumora::docx::wml
