/*
 * Finds, creates and changes elements and attributes in a part's namespace within a libxml2 tree,
 * taking that namespace from the XmlPart the node at hand belongs to. Element lookups go through
 * is(), so an element with the right local name in another namespace is passed over. The functions
 * that change the tree do not record it; callers do so with mark_changed().
 */
#include "docx/wml.h"

#include "docx/xml_chars.h"
#include "docx/xml_part.h"

#include <libxml/tree.h>

#include <cstring>

namespace vellumora::docx::wml {
namespace {

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace

bool in_part_namespace(const xmlNode* node)
{
    if (node->ns == nullptr) {
        return false;
    }
    const XmlPart& part = XmlPart::of(node);
    // The pointers can differ when the same URI is declared more than once, so the URIs are
    // compared as well.
    return node->ns == part.ns() ||
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), part.ns_uri().c_str()) == 0;
}

bool is(const xmlNode* node, const char* local_name)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), local_name) == 0 &&
           in_part_namespace(node);
}

xmlNode* first_child(const xmlNode* parent, const char* local_name)
{
    for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (is(child, local_name)) {
            return child;
        }
    }
    return nullptr;
}

xmlNode* next_sibling(const xmlNode* node, const char* local_name)
{
    for (xmlNode* next = node->next; next != nullptr; next = next->next) {
        if (is(next, local_name)) {
            return next;
        }
    }
    return nullptr;
}

// The new element is not linked anywhere yet: the caller has to add it to the tree or free it.
xmlNode* new_element(const xmlNode* context, const char* local_name)
{
    return xmlNewDocNode(context->doc, XmlPart::of(context).ns(), xml(local_name), nullptr);
}

xmlNode* first_child_or_prepend(xmlNode* parent, const char* local_name)
{
    if (xmlNode* found = first_child(parent, local_name)) {
        return found;
    }
    xmlNode* created = new_element(parent, local_name);
    // Goes ahead of every existing child, text nodes included; xmlAddPrevSibling needs a sibling,
    // so an empty parent takes the other branch.
    if (parent->children != nullptr) {
        xmlAddPrevSibling(parent->children, created);
    } else {
        xmlAddChild(parent, created);
    }
    return created;
}

// An attribute that is present but empty gives an empty string; a missing one gives nullopt.
std::optional<std::string> attribute(const xmlNode* node, const char* local_name)
{
    const XmlPart& part = XmlPart::of(node);
    xmlChar* value = xmlGetNsProp(node, xml(local_name), xml(part.ns_uri().c_str()));
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

void set_attribute(xmlNode* node, const char* local_name, std::string_view value)
{
    // A font name may come from a user's rule; XML cannot carry every character.
    std::string repaired;
    // Held in a std::string because xmlSetNsProp needs a terminating null, which a string_view
    // does not promise.
    const std::string text(xml_safe(value, repaired));
    xmlSetNsProp(node, XmlPart::of(node).attribute_ns(), xml(local_name), xml(text.c_str()));
}

void remove_attributes(xmlNode* node, std::initializer_list<const char*> local_names)
{
    const XmlPart& part = XmlPart::of(node);
    const auto in_part_namespace = [&](const xmlAttr* attribute) {
        return attribute->ns != nullptr &&
               (attribute->ns == part.ns() ||
                std::strcmp(reinterpret_cast<const char*>(attribute->ns->href),
                            part.ns_uri().c_str()) == 0);
    };
    for (xmlAttr* attribute = node->properties; attribute != nullptr;) {
        // xmlRemoveProp frees the attribute, so its successor is read first.
        xmlAttr* const next = attribute->next;
        for (const char* name : local_names) {
            if (std::strcmp(reinterpret_cast<const char*>(attribute->name), name) == 0) {
                if (in_part_namespace(attribute)) {
                    xmlRemoveProp(attribute);
                }
                break;
            }
        }
        attribute = next;
    }
}

// Any other spelling, such as "True" or an empty string, counts as off.
bool is_on(std::string_view value) { return value == "1" || value == "true" || value == "on"; }

void mark_changed(const xmlNode* node) { XmlPart::of(node).mark_changed(); }

}  // namespace vellumora::docx::wml
