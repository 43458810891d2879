#pragma once

#include "docx/xml/name_table.h"
#include "docx/xml/xml_node.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumora::docx {

class XmlSink;

// One parsed XML part of a package: a pugixml tree built in place over the
// part's own bytes, which it keeps. Names are resolved to namespaces by URI,
// whatever prefixes the part binds: from the root's declarations, and by
// looking at the ancestors only for a prefix that the part declares below
// its root as well in a way that could change what it stands for.
class XmlPart {
public:
    // At most the memory parse() takes for a part of these bytes, cheap to
    // find before parsing: the text it keeps (converted from UTF-16 where it
    // was), and the tree, with a node for every "<" or text between tags and
    // an attribute for every "=".
    struct MemoryBound {
        std::uint64_t text;
        std::uint64_t tree;
    };
    static MemoryBound memory_bound(std::string_view bytes);

    // Refuses, with vellumora::Error naming the part, what is not
    // well-formed namespace-aware XML (see xml_input.h): a DOCTYPE among
    // others, so that no entity is ever expanded and nothing is fetched.
    static std::unique_ptr<XmlPart> parse(std::string name, std::string bytes);
    ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    const std::string& name() const { return name_; }
    Node root() { return {document_.document_element(), this}; }
    // The root element's namespace: the part's elements are looked up in it.
    const std::string& ns_uri() const { return ns_uri_; }

    bool changed() const { return changed_; }
    void mark_changed() { changed_ = true; }

    // Whether `word` stands anywhere in the part's text, markup included: in
    // place parsing leaves every name where it stood, so no element of that
    // name can be in the freshly parsed part where this is false. Edits may
    // write over the text; ask before them.
    bool mentions(std::string_view word) const;

    // UTF-8, keeping the declaration's version and standalone: handed to
    // `out` piece by piece as it is written, or whole.
    void write(XmlSink& out) const;
    std::string serialise() const;

    // The local name of `element` when it is in the part's namespace, or
    // null. The usual part binds one prefix to its namespace and never
    // rebinds it, which is settled by comparing the name's first characters.
    const char* local_name(pugi::xml_node element) const
    {
        if (!fast_prefix_.empty()) {
            // Only elements have prefixed names: the parser refuses a colon
            // in a processing instruction's target.
            return after_fast_prefix(element.name());
        }
        return local_name_slowly(element);
    }

    // The local name of an attribute of `element` when it is in the part's
    // namespace, or null.
    const char* local_name(pugi::xml_node element, pugi::xml_attribute attribute) const
    {
        if (!fast_prefix_.empty()) {
            return after_fast_prefix(attribute.name());
        }
        return local_name_slowly(element, attribute);
    }

    // Gives `element`, already in its place, the name `local` in the part's
    // namespace, with a prefix bound to it there; where none is, it declares one.
    void name_element(pugi::xml_node element, std::string_view local);
    // Appends to `element` the attribute `local` of the part's namespace,
    // declaring a prefix where none is bound there.
    pugi::xml_attribute append_attribute(pugi::xml_node element, std::string_view local);

    // Gives `attribute` the value, without the characters XML cannot hold
    // (see xml_chars.h).
    void set_value(pugi::xml_attribute attribute, std::string_view value);

    // Namespace declarations in force at `node` that the root does not make;
    // empty for most parts. Taken before a subtree moves or is copied to
    // another place and handed to keep_declarations() after, so that its
    // prefixes keep their meaning there.
    using Declarations = std::vector<std::pair<std::string, std::string>>;
    Declarations inner_declarations(pugi::xml_node node) const;
    void keep_declarations(pugi::xml_node moved, const Declarations& before);

private:
    XmlPart(std::string name, std::string bytes);
    void index_declarations(
        const std::vector<std::pair<std::string_view, std::string_view>>& root,
        const std::vector<std::pair<std::string_view, std::string_view>>& inner);
    const char* after_fast_prefix(const char* name) const
    {
        for (const char* prefix = fast_prefix_.c_str(); *prefix != '\0'; ++prefix, ++name) {
            if (*name != *prefix) {
                return nullptr;
            }
        }
        return name;
    }
    const char* local_name_slowly(pugi::xml_node element) const;
    const char* local_name_slowly(pugi::xml_node element, pugi::xml_attribute attribute) const;
    void choose_fast_prefix();
    bool prefix_in_namespace(pugi::xml_node element, std::string_view prefix) const;
    // The URI `prefix` stands for at `element`; null when unbound.
    const char* resolve(pugi::xml_node element, std::string_view prefix) const;
    void declare(pugi::xml_node element, const std::string& prefix, const std::string& uri);

    // The qualified names of the elements or attributes the part creates,
    // each put together once and shared by every node so named; they
    // outlive the tree, which points into them.
    class Names {
    public:
        const char* qualified(std::string_view local);
        void set_prefix(std::string_view prefix);

    private:
        std::string prefix_;
        NameTable<const char*> names_;
        std::deque<std::string> qualified_;
    };

    std::string name_;
    std::string bytes_;
    Names element_names_;
    Names attribute_names_;
    // Short attribute values, as given, to the XML-safe copy every node so
    // valued shares; they outlive the tree too.
    NameTable<const char*> values_;
    std::deque<std::string> value_texts_;
    pugi::xml_document document_;
    std::string version_;
    int standalone_ = -1;  // -1 unsaid, 0 "no", 1 "yes"
    std::string ns_uri_;
    bool changed_ = false;

    // Prefixes the root binds to ns_uri_, and the ones elements and
    // attributes it creates take.
    std::vector<std::string> part_prefixes_;
    std::string element_prefix_;
    // "p:" when p is the only prefix standing for the part's namespace
    // anywhere in it, so that names are matched by their characters alone.
    std::string fast_prefix_;
    std::string attribute_prefix_;
    bool has_attribute_prefix_ = false;
    // Every prefix declared below the root, and among them those whose
    // meaning there may differ from the root's for ns_uri_: these alone are
    // looked up through the ancestors.
    bool has_inner_declarations_ = false;
    std::set<std::string, std::less<>> inner_prefixes_;
    std::set<std::string, std::less<>> varying_prefixes_;
};

}  // namespace vellumora::docx
