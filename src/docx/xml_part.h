#pragma once

#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;
struct _xmlNs;

namespace vellumora::docx {

// How the message of a save refused by XmlPart::check_well_formed begins.
inline constexpr std::string_view unparsable_output_message = "保存文档失败: 写出的部件 ";

// One parsed XML part of a package. Every node of the part reaches it
// through its document (xmlDoc::_private), so that edits made through a Run
// or a Style mark the right part as changed.
class XmlPart {
public:
    // Parses safely: no network, no DTD loading, no entity substitution, and a
    // part carrying a DOCTYPE is refused outright (OOXML never has one, and
    // that shuts out entity expansion attacks). Throws vellumora::Error.
    static std::unique_ptr<XmlPart> parse(std::string name, std::string_view bytes);
    ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    const std::string& name() const { return name_; }
    _xmlDoc* document() const { return document_; }
    _xmlNode* root() const;
    // The root element's namespace, used for lookups and new elements.
    _xmlNs* ns() const { return ns_; }
    const std::string& ns_uri() const { return ns_uri_; }
    // The namespace for new attributes: attributes never take a default
    // namespace, so a part whose root uses one gets a prefix bound as well.
    _xmlNs* attribute_ns();

    bool changed() const { return changed_; }
    void mark_changed() { changed_ = true; }

    // UTF-8, keeping the declaration's standalone="yes" when there was one.
    std::string serialise() const;

    static XmlPart& of(const _xmlNode* node);

    // Parses `bytes` as parse() does, namespaces included, without building a
    // tree; throws vellumora::Error naming the part when they are not
    // well-formed. A rewritten part passes this before it is saved.
    static void check_well_formed(const std::string& name, std::string_view bytes);

private:
    XmlPart(std::string name, _xmlDoc* document);
    std::string name_;
    _xmlDoc* document_;
    _xmlNs* ns_ = nullptr;
    _xmlNs* attribute_ns_ = nullptr;
    std::string ns_uri_;
    bool changed_ = false;
};

}  // namespace vellumora::docx
