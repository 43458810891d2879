#include "docx/xml/xml_writer.h"

#include "platform/error.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vellumora::docx {
namespace {

// Gathers the many short pieces of a part through a cursor into room made
// ahead, so that each costs a copy and no call, and hands them on to the
// sink in pieces of about `piece_size`.
class Output {
public:
    static constexpr std::size_t piece_size = 64 * 1024;

    explicit Output(XmlSink& sink) : sink_(sink), buffer_(piece_size + piece_size / 4, '\0') {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(std::string_view text)
    {
        if (text.size() > buffer_.size() - size_) {
            grow(text.size());
        }
        std::memcpy(buffer_.data() + size_, text.data(), text.size());
        size_ += text.size();
    }
    void put(char c) { put(std::string_view(&c, 1)); }

    std::size_t size() const { return size_; }
    void truncate(std::size_t size) { size_ = size; }

    // Called between nodes only, never within a start tag, which
    // put_attributes may take back.
    void pass_on_if_full()
    {
        if (size_ >= piece_size) {
            pass_on();
        }
    }
    void pass_on()
    {
        if (size_ > 0) {
            sink_.write(std::string_view(buffer_.data(), size_));
            size_ = 0;
        }
    }

private:
    // Only a node longer than a piece, such as a long text, outgrows the room.
    void grow(std::size_t needed) { buffer_.resize(std::max(2 * buffer_.size(), size_ + needed)); }

    XmlSink& sink_;
    std::string buffer_;
    std::size_t size_ = 0;
};

// The references that replace characters in text and attribute values.
// The `specials` strings name each character that may need one, for
// strcspn to pass over the plain runs between them.
const char* text_entity(char c)
{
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
}
constexpr const char* text_specials = "<>&\r";

const char* attribute_entity(char c)
{
    switch (c) {
        case '\n':
            return "&#10;";
        case '\t':
            return "&#9;";
        case '"':
            return "&quot;";
        default:
            return text_entity(c);
    }
}
constexpr const char* attribute_specials = "<>&\r\n\t\"";

const char* quote_entity(char c) { return c == '"' ? "&quot;" : nullptr; }
constexpr const char* quote_specials = "\"";

// Copies the zero-terminated `text`, replacing the characters `specials`
// names by the references `entity` gives them.
void put_escaped(Output& out, const char* text, const char* specials, const char* (*entity)(char))
{
    for (;;) {
        const std::size_t plain = std::strcspn(text, specials);
        out.put(std::string_view(text, plain));
        text += plain;
        if (*text == '\0') {
            return;
        }
        out.put(entity(*text));
        ++text;
    }
}

// A value in double quotes, or single ones when it holds a double quote;
// with both, double quotes and &quot;.
void put_quoted(Output& out, const char* value)
{
    if (std::strchr(value, '"') == nullptr) {
        out.put('"');
        out.put(value);
        out.put('"');
    } else if (std::strchr(value, '\'') == nullptr) {
        out.put('\'');
        out.put(value);
        out.put('\'');
    } else {
        out.put('"');
        put_escaped(out, value, quote_specials, quote_entity);
        out.put('"');
    }
}

// A namespace URI as libxml2 writes it: as it stands, quoted, unless it
// holds what a quoted value cannot carry; then escaped like an attribute.
void put_namespace_uri(Output& out, const char* uri)
{
    if (std::strpbrk(uri, "<&\n\r\t") == nullptr) {
        put_quoted(out, uri);
        return;
    }
    out.put('"');
    put_escaped(out, uri, attribute_specials, attribute_entity);
    out.put('"');
}

bool is_declaration(std::string_view name) { return name == "xmlns" || name.starts_with("xmlns:"); }

void put_cdata(Output& out, std::string_view content)
{
    // "]]>" cannot stand inside a section, so it is split across two.
    std::size_t start = 0;
    for (std::size_t end = content.find("]]>"); end != std::string_view::npos;
         end = content.find("]]>", start)) {
        out.put("<![CDATA[");
        out.put(content.substr(start, end + 2 - start));
        out.put("]]>");
        start = end + 2;
    }
    if (start < content.size()) {
        out.put("<![CDATA[");
        out.put(content.substr(start));
        out.put("]]>");
    }
}

void put_attribute(Output& out, std::string_view name, const char* value)
{
    out.put(' ');
    out.put(name);
    out.put('=');
    if (is_declaration(name)) {
        put_namespace_uri(out, value);
    } else {
        out.put('"');
        put_escaped(out, value, attribute_specials, attribute_entity);
        out.put('"');
    }
}

// Namespace declarations first, as libxml2 keeps them apart from the other
// attributes; one pass does unless a declaration follows another attribute.
void put_attributes(Output& out, pugi::xml_node element)
{
    const std::size_t start = out.size();
    bool after_plain = false;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const std::string_view name = attribute.name();
        if (!is_declaration(name)) {
            after_plain = true;
        } else if (after_plain) {
            out.truncate(start);
            for (const bool declarations : {true, false}) {
                for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
                    const std::string_view n = a.name();
                    if (is_declaration(n) == declarations && n != "xmlns:xml") {
                        put_attribute(out, n, a.value());
                    }
                }
            }
            return;
        } else if (name == "xmlns:xml") {
            continue;
        }
        put_attribute(out, name, attribute.value());
    }
}

void put_node(Output& out, pugi::xml_node node)
{
    out.pass_on_if_full();
    switch (node.type()) {
        case pugi::node_element: {
            const std::string_view name = node.name();
            out.put('<');
            out.put(name);
            put_attributes(out, node);
            pugi::xml_node child = node.first_child();
            if (!child) {
                out.put("/>");
                return;
            }
            out.put('>');
            for (; child; child = child.next_sibling()) {
                put_node(out, child);
            }
            out.put("</");
            out.put(name);
            out.put('>');
            return;
        }
        case pugi::node_pcdata:
            put_escaped(out, node.value(), text_specials, text_entity);
            return;
        case pugi::node_cdata:
            // libxml2 keeps no node for an empty section.
            if (*node.value() != '\0') {
                put_cdata(out, node.value());
            }
            return;
        case pugi::node_comment:
            out.put("<!--");
            out.put(node.value());
            out.put("-->");
            return;
        case pugi::node_pi:
            out.put("<?");
            out.put(node.name());
            if (*node.value() != '\0') {
                out.put(' ');
                out.put(node.value());
            }
            out.put("?>");
            return;
        default:
            throw Error("保存文档失败: 无法写出的 XML 节点类型 " + std::to_string(node.type()));
    }
}

}  // namespace

void write_xml(const pugi::xml_document& document, const std::string& version, int standalone,
               XmlSink& out)
{
    Output output(out);
    output.put("<?xml version=");
    if (!version.empty()) {
        put_quoted(output, version.c_str());
    } else {
        output.put("\"1.0\"");
    }
    output.put(" encoding=\"UTF-8\"");
    if (standalone == 0) {
        output.put(" standalone=\"no\"");
    } else if (standalone == 1) {
        output.put(" standalone=\"yes\"");
    }
    output.put("?>\n");
    for (pugi::xml_node child : document.children()) {
        // The declaration is written above; blanks between top-level nodes
        // are not kept.
        if (child.type() == pugi::node_declaration || child.type() == pugi::node_pcdata) {
            continue;
        }
        put_node(output, child);
        output.put('\n');
    }
    output.pass_on();
}

}  // namespace vellumora::docx
