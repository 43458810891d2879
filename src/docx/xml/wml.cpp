/*
 * Reads and edits WordprocessingML elements through Node, which pairs a pugixml node with the
 * XmlPart it belongs to. The part tells the local name of an element or attribute in its own
 * namespace, or null for a foreign one, and the matching here rests on that answer. Changes to the
 * tree go straight to pugixml, while names, attribute values and namespace declarations go through
 * the part. Edits also mark the part changed, so that it is written anew on save.
 */
#include "docx/xml/wml.h"

#include "docx/xml/xml_part.h"

#include <cstring>

namespace vellumora::docx::wml {
namespace {

// The part of a qualified name after its prefix.
const char* local_part(const char* name)
{
    // The result points into `name` itself: "w:rPr" gives its tail "rPr", and a name without a
    // colon comes back whole.
    const char* colon = std::strchr(name, ':');
    return colon == nullptr ? name : colon + 1;
}

// Whether the zero-terminated `name` is `wanted`, compared a character at a
// time: names are short, and a name's end mismatches any character of
// `wanted`, so the loop never reads past it.
bool equals(const char* name, std::string_view wanted)
{
    for (const char c : wanted) {
        if (*name++ != c) {
            return false;
        }
    }
    // Without this test "bCs" would pass for "b", since the loop only compares as many characters
    // as `wanted` has.
    return *name == '\0';
}

// The attribute of `node` whose local name is `local_name` in the part's namespace.
pugi::xml_attribute find_attribute(Node node, std::string_view local_name)
{
    // An element that is not there has no attributes, and no part to ask.
    if (!node) {
        return {};
    }
    const XmlPart& part = node.part();
    for (pugi::xml_attribute attribute = node.xml().first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        // Null means the attribute is outside the part's namespace, so a foreign attribute with
        // the same local name is not taken for this one.
        const char* local = part.local_name(node.xml(), attribute);
        if (local != nullptr && equals(local, local_name)) {
            return attribute;
        }
    }
    return {};
}

// The common end of the four functions that create elements: pugixml links the element in without
// a name, and the part then names it. The returned Node points to the part, which must outlive it.
Node named(pugi::xml_node element, XmlPart& part, std::string_view local_name)
{
    part.name_element(element, local_name);
    part.mark_changed();
    return {element, &part};
}

}  // namespace

bool in_part_namespace(Node node) { return node.part().local_name(node.xml()) != nullptr; }

// Unlike find_attribute, this has no test for an empty node; the two searches below test theirs in
// the loop condition before asking.
bool is(Node node, std::string_view local_name)
{
    const char* local = node.part().local_name(node.xml());
    return local != nullptr && equals(local, local_name);
}

std::string_view local_name(Node node)
{
    const char* local = node.part().local_name(node.xml());
    return local != nullptr ? std::string_view(local) : std::string_view();
}

// The view refers to the name stored in the tree, so it must not be kept beyond the node's removal
// or renaming.
std::string_view unqualified_name(Node node) { return local_part(node.xml().name()); }

std::string_view unqualified_name(const char* qualified_name) { return local_part(qualified_name); }

Node first_child(Node parent, std::string_view local_name)
{
    for (Node child = parent.first(); child; child = child.next()) {
        if (is(child, local_name)) {
            return child;
        }
    }
    return {};
}

Node next_sibling(Node node, std::string_view local_name)
{
    for (Node next = node.next(); next; next = next.next()) {
        if (is(next, local_name)) {
            return next;
        }
    }
    return {};
}

Node append_child(Node parent, std::string_view local_name)
{
    return named(parent.xml().append_child(pugi::node_element), parent.part(), local_name);
}

Node prepend_child(Node parent, std::string_view local_name)
{
    return named(parent.xml().prepend_child(pugi::node_element), parent.part(), local_name);
}

// The sibling supplies both the parent and the part. Repeated calls with one sibling keep the
// order of creation: a, then b, before s gives a, b, s, which ChildOrder::children relies on.
Node insert_before(Node sibling, std::string_view local_name)
{
    return named(sibling.xml().parent().insert_child_before(pugi::node_element, sibling.xml()),
                 sibling.part(), local_name);
}

// Repeated calls with one sibling reverse the order of creation: a, then b, after s gives s, b, a.
Node insert_after(Node sibling, std::string_view local_name)
{
    return named(sibling.xml().parent().insert_child_after(pugi::node_element, sibling.xml()),
                 sibling.part(), local_name);
}

Node first_child_or_prepend(Node parent, std::string_view local_name)
{
    if (Node found = first_child(parent, local_name)) {
        return found;
    }
    return prepend_child(parent, local_name);
}

void remove(Node node)
{
    // Removal destroys the pugixml node, and every handle to it or to its descendants is then
    // invalid. A caller walking siblings must fetch the next one before calling this.
    node.part().mark_changed();
    node.xml().parent().remove_child(node.xml());
}

void move_before(Node node, Node sibling)
{
    XmlPart& part = node.part();
    // Taken before the move, because afterwards parent() is the new parent and the declarations in
    // force at the old place can no longer be reached from the node.
    const XmlPart::Declarations before = part.inner_declarations(node.xml().parent());
    // pugixml moves a node only within one document, and not into its own subtree, so both nodes
    // must belong to the same part.
    sibling.xml().parent().insert_move_before(node.xml(), sibling.xml());
    part.keep_declarations(node.xml(), before);
    part.mark_changed();
}

void move_to_end(Node node, Node parent)
{
    XmlPart& part = node.part();
    const XmlPart::Declarations before = part.inner_declarations(node.xml().parent());
    // A move relinks the same node, so `node` stays valid and can be handed to keep_declarations.
    // A node that is already a child of `parent` becomes its last.
    parent.xml().append_move(node.xml());
    part.keep_declarations(node.xml(), before);
    part.mark_changed();
}

Node copy_to_end(Node node, Node parent)
{
    // Source and target may belong to different parts: the declarations are read from the
    // source's, while the copy is adjusted in the target's, and only that one is marked changed.
    XmlPart& part = parent.part();
    const XmlPart::Declarations before = node.part().inner_declarations(node.xml().parent());
    const pugi::xml_node copy = parent.xml().append_copy(node.xml());
    part.keep_declarations(copy, before);
    part.mark_changed();
    return {copy, &part};
}

std::optional<std::string> attribute(Node node, std::string_view local_name)
{
    if (const pugi::xml_attribute found = find_attribute(node, local_name)) {
        // Copied, so the text outlives later edits. An attribute that is present but empty gives
        // an empty string, not std::nullopt.
        return std::string(found.value());
    }
    return std::nullopt;
}

void set_attribute(Node node, std::string_view local_name, std::string_view value)
{
    pugi::xml_attribute target = find_attribute(node, local_name);
    if (!target) {
        target = node.part().append_attribute(node.xml(), local_name);
    }
    // A font name may come from a user's rule; XML cannot carry every character.
    node.part().set_value(target, value);
    node.part().mark_changed();
}

void set_attributes(Node node,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> values,
                    std::initializer_list<std::string_view> removed)
{
    XmlPart& part = node.part();
    // A few attributes at a time: one bit for each of `values` found.
    unsigned found = 0;
    for (pugi::xml_attribute attribute = node.xml().first_attribute(); attribute;) {
        // Fetched first, since the attribute may be removed below and could not lead on to its
        // neighbour then.
        const pugi::xml_attribute next = attribute.next_attribute();
        if (const char* local = part.local_name(node.xml(), attribute)) {
            unsigned bit = 1;
            for (const auto& [name, value] : values) {
                if (equals(local, name)) {
                    part.set_value(attribute, value);
                    // With three values of which the first and third are present, `found` ends as
                    // 1 | 4 = 5, and only the second is appended. The bits limit `values` to the
                    // width of an unsigned.
                    found |= bit;
                }
                bit <<= 1;
            }
            // A name should not stand in both lists: an attribute already there would be set, then
            // removed, and its bit would keep it from being appended again.
            for (const std::string_view name : removed) {
                if (equals(local, name)) {
                    node.xml().remove_attribute(attribute);
                    // The attribute is gone, and `local` may have pointed into its name, so no
                    // further name is compared.
                    break;
                }
            }
        }
        attribute = next;
    }
    unsigned bit = 1;
    for (const auto& [name, value] : values) {
        if ((found & bit) == 0) {
            part.set_value(part.append_attribute(node.xml(), name), value);
        }
        bit <<= 1;
    }
    part.mark_changed();
}

void remove_attributes(Node node, std::initializer_list<std::string_view> local_names)
{
    for (pugi::xml_attribute attribute = node.xml().first_attribute(); attribute;) {
        const pugi::xml_attribute next = attribute.next_attribute();
        const char* local = node.part().local_name(node.xml(), attribute);
        for (const std::string_view name : local_names) {
            if (local != nullptr && equals(local, name)) {
                node.xml().remove_attribute(attribute);
                // Marked only on a real removal, whereas set_attributes marks the part even when
                // the values stay the same.
                node.part().mark_changed();
                break;
            }
        }
        attribute = next;
    }
}

// The comparison is exact, so "TRUE" and an empty value are off. A missing w:val never gets here
// as such; the caller has to treat it as on.
bool is_on(std::string_view value) { return value == "1" || value == "true" || value == "on"; }

void mark_changed(Node node) { node.part().mark_changed(); }

}  // namespace vellumora::docx::wml
