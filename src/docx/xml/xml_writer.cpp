#include "docx/xml/xml_writer.h"

#include "platform/error.h"

#include <string_view>

namespace vellumora::docx {
namespace {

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

// A namespace URI as libxml2 writes it: as it stands, quoted, unless it
// holds what a quoted value cannot carry; then escaped like an attribute.
void append_namespace_uri(std::string& out, std::string_view uri)
{
    if (uri.find_first_of("<&\n\r\t") == std::string_view::npos) {
        append_quoted(out, uri);
        return;
    }
    out += '"';
    append_escaped(out, uri, attribute_entity);
    out += '"';
}

bool is_declaration(std::string_view name) { return name == "xmlns" || name.starts_with("xmlns:"); }

void append_cdata(std::string& out, std::string_view content)
{
    // "]]>" cannot stand inside a section, so it is split across two.
    std::size_t start = 0;
    for (std::size_t end = content.find("]]>"); end != std::string_view::npos;
         end = content.find("]]>", start)) {
        out.append("<![CDATA[").append(content.substr(start, end + 2 - start)).append("]]>");
        start = end + 2;
    }
    if (start < content.size()) {
        out.append("<![CDATA[").append(content.substr(start)).append("]]>");
    }
}

void append_attribute(std::string& out, pugi::xml_attribute attribute)
{
    const std::string_view name = attribute.name();
    out += ' ';
    out.append(name);
    if (is_declaration(name)) {
        out += '=';
        append_namespace_uri(out, attribute.value());
    } else {
        out += "=\"";
        append_escaped(out, attribute.value(), attribute_entity);
        out += '"';
    }
}

// Namespace declarations first, as libxml2 keeps them apart from the other
// attributes; one pass does unless a declaration follows another attribute.
void append_attributes(std::string& out, pugi::xml_node element)
{
    const std::size_t start = out.size();
    bool after_plain = false;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const std::string_view name = attribute.name();
        if (!is_declaration(name)) {
            after_plain = true;
        } else if (after_plain) {
            out.resize(start);
            for (const bool declarations : {true, false}) {
                for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
                    const std::string_view n = a.name();
                    if (is_declaration(n) == declarations && n != "xmlns:xml") {
                        append_attribute(out, a);
                    }
                }
            }
            return;
        } else if (name == "xmlns:xml") {
            continue;
        }
        append_attribute(out, attribute);
    }
}

void append_node(std::string& out, pugi::xml_node node)
{
    switch (node.type()) {
        case pugi::node_element: {
            const std::string_view name = node.name();
            out += '<';
            out.append(name);
            append_attributes(out, node);
            pugi::xml_node child = node.first_child();
            if (!child) {
                out += "/>";
                return;
            }
            out += '>';
            for (; child; child = child.next_sibling()) {
                append_node(out, child);
            }
            out.append("</").append(name).append(">");
            return;
        }
        case pugi::node_pcdata:
            append_escaped(out, node.value(), text_entity);
            return;
        case pugi::node_cdata:
            // libxml2 keeps no node for an empty section.
            if (*node.value() != '\0') {
                append_cdata(out, node.value());
            }
            return;
        case pugi::node_comment:
            out.append("<!--").append(node.value()).append("-->");
            return;
        case pugi::node_pi:
            out.append("<?").append(node.name());
            if (*node.value() != '\0') {
                out.append(" ").append(node.value());
            }
            out += "?>";
            return;
        default:
            throw Error("保存文档失败: 无法写出的 XML 节点类型 " + std::to_string(node.type()));
    }
}

}  // namespace

void write_xml(const pugi::xml_document& document, const std::string& version, int standalone,
               std::string& out)
{
    out += "<?xml version=";
    if (!version.empty()) {
        append_quoted(out, version);
    } else {
        out += "\"1.0\"";
    }
    out += " encoding=\"UTF-8\"";
    if (standalone == 0) {
        out += " standalone=\"no\"";
    } else if (standalone == 1) {
        out += " standalone=\"yes\"";
    }
    out += "?>\n";
    for (pugi::xml_node child : document.children()) {
        // The declaration is written above; blanks between top-level nodes
        // are not kept.
        if (child.type() == pugi::node_declaration || child.type() == pugi::node_pcdata) {
            continue;
        }
        append_node(out, child);
        out += '\n';
    }
}

}  // namespace vellumora::docx
