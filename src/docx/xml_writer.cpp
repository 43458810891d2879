#include "docx/xml_writer.h"

#include "platform/error.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumora::docx {
namespace {

std::string_view view(const xmlChar* text)
{
    return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

// Copies `text`, replacing the characters for which `entity` gives a
// reference; runs of plain characters are copied whole.
template <typename Entity>
void append_escaped(std::string& out, std::string_view text, Entity entity)
{
    std::size_t plain = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (const char* reference = entity(text[at])) {
            out.append(text.substr(plain, at - plain));
            out += reference;
            plain = at + 1;
        }
    }
    out.append(text.substr(plain));
}

// Lambdas rather than functions, so that append_escaped inlines them.
constexpr auto text_entity = [](char c) -> const char* {
    switch (c) {
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        case '\r':
            return "&#13;";
        default:
            return nullptr;
    }
};

constexpr auto attribute_entity = [](char c) -> const char* {
    switch (c) {
        case '\n':
            return "&#10;";
        case '\r':
            return "&#13;";
        case '\t':
            return "&#9;";
        case '"':
            return "&quot;";
        default:
            return text_entity(c);
    }
};

// A value in double quotes, or single ones when it holds a double quote;
// with both, double quotes and &quot;.
void append_quoted(std::string& out, std::string_view value)
{
    if (value.find('"') == std::string_view::npos) {
        out.append("\"").append(value).append("\"");
    } else if (value.find('\'') == std::string_view::npos) {
        out.append("'").append(value).append("'");
    } else {
        out += '"';
        append_escaped(out, value, [](char c) { return c == '"' ? "&quot;" : nullptr; });
        out += '"';
    }
}

void append_name(std::string& out, const xmlNs* ns, const xmlChar* name)
{
    if (ns != nullptr && ns->prefix != nullptr) {
        out.append(view(ns->prefix)).append(":");
    }
    out.append(view(name));
}

// A namespace URI as libxml2 writes it, unless it holds what a quoted value
// cannot carry as it stands; then it is escaped like an attribute value.
// Parsing without entity substitution, libxml2 keeps an escaped ampersand of
// a declaration as "&#38;" in the URI, so that stands for one ampersand.
void append_namespace_uri(std::string& out, std::string_view uri)
{
    if (uri.find_first_of("<&\n\r\t") == std::string_view::npos) {
        append_quoted(out, uri);
        return;
    }
    constexpr std::string_view kept_ampersand = "&#38;";
    out += '"';
    for (std::size_t at = 0; at < uri.size();) {
        const std::size_t next = uri.find(kept_ampersand, at);
        append_escaped(out, uri.substr(at, next - at), attribute_entity);
        if (next == std::string_view::npos) {
            break;
        }
        out += "&amp;";
        at = next + kept_ampersand.size();
    }
    out += '"';
}

void append_declaration(std::string& out, std::string_view prefix, std::string_view uri)
{
    out += prefix.empty() ? " xmlns" : " xmlns:";
    out.append(prefix).append("=");
    append_namespace_uri(out, uri);
}

// The namespace declarations in scope below the root element. A node created
// after parsing refers to the root's namespace, whose prefix an element
// between may have bound to another URI; such a node declares its own
// binding, so that it stays in its namespace. Documents without inner
// declarations never look anything up.
class Scope {
public:
    std::size_t depth() const { return bindings_.size(); }
    void leave(std::size_t depth) { bindings_.resize(depth); }
    void bind(std::string_view prefix, std::string_view uri)
    {
        bindings_.emplace_back(prefix, uri);
    }

    // Declares `ns` on the element being opened when its prefix means
    // something else here.
    void keep(std::string& out, const xmlNs* ns)
    {
        if (bindings_.empty() || ns == nullptr || view(ns->prefix) == "xml") {
            return;
        }
        const std::string_view prefix = view(ns->prefix);
        const std::string_view uri = view(ns->href);
        for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding) {
            if (binding->first == prefix) {
                if (binding->second != uri) {
                    append_declaration(out, prefix, uri);
                    bind(prefix, uri);
                }
                return;
            }
        }
    }

private:
    std::vector<std::pair<std::string_view, std::string_view>> bindings_;
};

void append_cdata(std::string& out, std::string_view content)
{
    // "]]>" cannot stand inside a section, so it is split across two.
    std::size_t start = 0;
    for (std::size_t end = content.find("]]>"); end != std::string_view::npos;
         end = content.find("]]>", start)) {
        out.append("<![CDATA[").append(content.substr(start, end + 2 - start)).append("]]>");
        start = end + 2;
    }
    if (start < content.size() || content.empty()) {
        out.append("<![CDATA[").append(content.substr(start)).append("]]>");
    }
}

void append_node(std::string& out, const xmlNode* node, Scope& scope)
{
    switch (node->type) {
        case XML_ELEMENT_NODE: {
            out += '<';
            append_name(out, node->ns, node->name);
            const std::size_t depth = scope.depth();
            const bool inner = node->parent != nullptr && node->parent->type != XML_DOCUMENT_NODE;
            for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
                if (ns->type != XML_LOCAL_NAMESPACE || ns->href == nullptr ||
                    view(ns->prefix) == "xml") {
                    continue;
                }
                append_declaration(out, view(ns->prefix), view(ns->href));
                if (inner) {
                    scope.bind(view(ns->prefix), view(ns->href));
                }
            }
            scope.keep(out, node->ns);
            for (const xmlAttr* attribute = node->properties; attribute != nullptr;
                 attribute = attribute->next) {
                scope.keep(out, attribute->ns);
            }
            for (const xmlAttr* attribute = node->properties; attribute != nullptr;
                 attribute = attribute->next) {
                out += ' ';
                append_name(out, attribute->ns, attribute->name);
                out += "=\"";
                for (const xmlNode* value = attribute->children; value != nullptr;
                     value = value->next) {
                    if (value->type == XML_TEXT_NODE) {
                        append_escaped(out, view(value->content), attribute_entity);
                    } else if (value->type == XML_ENTITY_REF_NODE) {
                        out.append("&").append(view(value->name)).append(";");
                    }
                }
                out += '"';
            }
            if (node->children == nullptr) {
                out += "/>";
                scope.leave(depth);
                return;
            }
            out += '>';
            for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
                append_node(out, child, scope);
            }
            out += "</";
            append_name(out, node->ns, node->name);
            out += '>';
            scope.leave(depth);
            return;
        }
        case XML_TEXT_NODE:
            if (node->name == xmlStringTextNoenc) {
                out.append(view(node->content));
            } else {
                append_escaped(out, view(node->content), text_entity);
            }
            return;
        case XML_CDATA_SECTION_NODE:
            append_cdata(out, view(node->content));
            return;
        case XML_COMMENT_NODE:
            if (node->content != nullptr) {
                out.append("<!--").append(view(node->content)).append("-->");
            }
            return;
        case XML_PI_NODE:
            out.append("<?").append(view(node->name));
            if (node->content != nullptr) {
                out.append(" ").append(view(node->content));
            }
            out += "?>";
            return;
        case XML_ENTITY_REF_NODE:
            out.append("&").append(view(node->name)).append(";");
            return;
        default:
            throw Error("保存文档失败: 无法写出的 XML 节点类型 " + std::to_string(node->type));
    }
}

}  // namespace

std::string write_xml(const xmlDoc* document)
{
    std::string out;
    out += "<?xml version=";
    if (document->version != nullptr) {
        append_quoted(out, view(document->version));
    } else {
        out += "\"1.0\"";
    }
    out += " encoding=\"UTF-8\"";
    if (document->standalone == 0) {
        out += " standalone=\"no\"";
    } else if (document->standalone == 1) {
        out += " standalone=\"yes\"";
    }
    out += "?>\n";
    Scope scope;
    for (const xmlNode* child = document->children; child != nullptr; child = child->next) {
        append_node(out, child, scope);
        out += '\n';
    }
    return out;
}

}  // namespace vellumora::docx
