#include "docx/xml/xml_input.h"

#include "docx/xml/xml_chars.h"
#include "platform/error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace vellumora::docx::xml_input {
namespace {

[[noreturn]] void malformed(const std::string& detail)
{
    throw Error("XML 格式错误 (" + detail + ")");
}

// XML names: pugixml takes any byte from 0x80 up as a name character, so
// names with such bytes are checked against the ranges XML allows.
bool name_start(std::uint32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool name_character(std::uint32_t c)
{
    return name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool is_xml_name(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    std::size_t at = 0;
    for (bool first = true; at < name.size(); first = false) {
        const std::optional<std::uint32_t> code = decode_utf8(name, at);
        if (!code || !(first ? name_start(*code) : name_character(*code))) {
            return false;
        }
    }
    return true;
}

// A name without a colon. For ASCII, pugixml has let only letters, digits
// and "_-.:" into names, with a letter or "_" first; a part after a colon
// still has to begin with a name's first character.
bool is_ncname(std::string_view name)
{
    if (name.empty() || name.find(':') != std::string_view::npos) {
        return false;
    }
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? name_start(static_cast<unsigned char>(name[0])) : is_xml_name(name);
}

// A qualified name: a name, or two joined by one colon.
bool is_qualified_name(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos
               ? is_ncname(name)
               : is_ncname(name.substr(0, colon)) && is_ncname(name.substr(colon + 1));
}

// Checks a name pugixml let through as a qualified name and finds its
// prefix, in one pass over an ASCII name: pugixml has let only letters,
// digits and "_-.:" into those, with a letter, "_" or ":" first, so what is
// left to see is the colon and the character after it. Names with other
// characters are checked in full.
bool checked_prefix(const char* name, std::string_view& prefix)
{
    const char* colon = nullptr;
    unsigned bits = 0;
    const char* at = name;
    for (; *at != '\0'; ++at) {
        bits |= static_cast<unsigned char>(*at);
        if (*at == ':') {
            if (colon != nullptr) {
                return false;
            }
            colon = at;
        }
    }
    prefix = colon == nullptr ? std::string_view() : std::string_view(name, colon - name);
    if ((bits & 0x80) != 0) {
        return is_qualified_name(name);
    }
    if (colon == nullptr) {
        return true;
    }
    // A letter or "_" after the colon.
    const auto first = static_cast<unsigned char>(colon[1]);
    return colon != name && (static_cast<unsigned char>((first | 0x20) - 'a') < 26 || first == '_');
}

std::string_view prefix_of(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

std::string_view local_of(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// "xmlns" declares the default namespace, "xmlns:p" the prefix p. Asked of
// every attribute name, most of which begin otherwise.
bool declared_prefix(const char* attribute, std::string_view& prefix)
{
    if (attribute[0] != 'x' || std::strncmp(attribute, "xmlns", 5) != 0) {
        return false;
    }
    if (attribute[5] == '\0') {
        prefix = {};
        return true;
    }
    if (attribute[5] == ':') {
        prefix = attribute + 6;
        return true;
    }
    return false;
}

constexpr std::string_view xml_namespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view xmlns_namespace = "http://www.w3.org/2000/xmlns/";

// Replaces the references in the zero-terminated `text` by their characters.
// The result is never longer, so it is written over the reference.
void decode_references(char* text)
{
    char* out = std::strchr(text, '&');
    if (out == nullptr) {
        return;
    }
    const char* in = out;
    while (*in != '\0') {
        if (*in != '&') {
            *out++ = *in++;
            continue;
        }
        const char* end = std::strchr(in, ';');
        if (end == nullptr) {
            malformed("未结束的引用");
        }
        const std::string_view name(in + 1, static_cast<std::size_t>(end - in - 1));
        static constexpr std::pair<std::string_view, char> predefined[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        const auto entity = std::find_if(std::begin(predefined), std::end(predefined),
                                         [&](const auto& e) { return e.first == name; });
        if (entity != std::end(predefined)) {
            *out++ = entity->second;
        } else if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            for (const char c : digits) {
                const int digit = c >= '0' && c <= '9'          ? c - '0'
                                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                : -1;
                if (digit < 0 || code > 0x10FFFF) {
                    malformed("无效的字符引用 &" + std::string(name) + ";");
                }
                code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            }
            if (digits.empty() || !allowed_in_xml(code)) {
                malformed("无效的字符引用 &" + std::string(name) + ";");
            }
            std::string encoded;
            append_utf8(encoded, code);
            std::memcpy(out, encoded.data(), encoded.size());
            out += encoded.size();
        } else {
            malformed("未声明的实体 &" + std::string(name) + ";");
        }
        in = end + 1;
    }
    *out = '\0';
}

// Parsed in place, the tree's text lies in the part's own bytes, which are
// not const; references are decoded there, as pugixml itself would.
char* writable(const char* text) { return const_cast<char*>(text); }

class TreeCheck {
public:
    Declarations check(pugi::xml_document& document)
    {
        pugi::xml_node root;
        bool first = true;
        for (pugi::xml_node child : document.children()) {
            switch (child.type()) {
                case pugi::node_declaration:
                    if (!first) {
                        malformed("XML 声明不在开头");
                    }
                    check_declaration(child);
                    break;
                case pugi::node_doctype:
                    throw Error("含有 DOCTYPE 声明");
                case pugi::node_element:
                    if (root) {
                        malformed("根元素之外还有元素");
                    }
                    root = child;
                    break;
                case pugi::node_pcdata:
                case pugi::node_cdata:
                    if (child.type() == pugi::node_cdata ||
                        std::string_view(child.value()).find_first_not_of(" \t\r\n") !=
                            std::string_view::npos) {
                        malformed("根元素之外有文本");
                    }
                    break;
                default:
                    check_other(child);
            }
            first = false;
        }
        if (!root) {
            malformed("没有根元素");
        }
        walk(root);
        return std::move(declarations_);
    }

private:
    static void check_declaration(pugi::xml_node declaration)
    {
        const std::string_view version = declaration.attribute("version").value();
        if (version.size() < 3 || !version.starts_with("1.") ||
            version.find_first_not_of("0123456789", 2) != std::string_view::npos) {
            malformed("XML 声明的版本无效");
        }
        const pugi::xml_attribute standalone = declaration.attribute("standalone");
        if (standalone && std::string_view(standalone.value()) != "yes" &&
            std::string_view(standalone.value()) != "no") {
            malformed("XML 声明的 standalone 无效");
        }
    }

    // Comments, processing instructions and CDATA sections anywhere.
    static void check_other(pugi::xml_node node)
    {
        switch (node.type()) {
            case pugi::node_comment: {
                const std::string_view text = node.value();
                if (text.find("--") != std::string_view::npos || text.ends_with('-')) {
                    malformed("注释中含有 \"--\"");
                }
                return;
            }
            case pugi::node_pi: {
                std::string target = node.name();
                std::transform(target.begin(), target.end(), target.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                // Namespaces leave no colon to targets, which keeps every
                // prefixed name an element's or an attribute's.
                if (target == "xml" || !is_xml_name(node.name()) ||
                    std::strchr(node.name(), ':') != nullptr) {
                    malformed("处理指令的名称无效");
                }
                return;
            }
            case pugi::node_declaration:
                malformed("XML 声明不在开头");
            case pugi::node_doctype:
                throw Error("含有 DOCTYPE 声明");
            default:
                return;
        }
    }

    // Elements depth first, without recursion; bindings declared on an
    // element are dropped when the walk leaves it.
    void walk(pugi::xml_node root)
    {
        struct Open {
            pugi::xml_node element;
            std::size_t bindings;
        };
        std::vector<Open> open;
        open.push_back({root, enter(root, true)});
        pugi::xml_node node = root.first_child();
        while (!open.empty()) {
            if (!node) {
                scope_.resize(open.back().bindings);
                node = open.back().element.next_sibling();
                open.pop_back();
                continue;
            }
            if (node.type() == pugi::node_element) {
                if (open.size() >= max_depth) {
                    malformed("元素嵌套超过 " + std::to_string(max_depth) + " 层");
                }
                open.push_back({node, enter(node, false)});
                node = node.first_child();
                continue;
            }
            if (node.type() == pugi::node_pcdata) {
                decode_references(writable(node.value()));
            } else {
                check_other(node);
            }
            node = node.next_sibling();
        }
    }

    // Checks an element's names and attributes and binds its declarations;
    // returns the size of the scope before them.
    std::size_t enter(pugi::xml_node element, bool is_root)
    {
        const std::size_t before = scope_.size();
        std::size_t attributes = 0;
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            ++attributes;
            // Most values hold neither; one scan tells.
            if (const char* special = std::strpbrk(attribute.value(), "<&")) {
                if (std::strchr(special, '<') != nullptr) {
                    malformed("属性值中含有 \"<\": " + std::string(attribute.name()));
                }
                decode_references(writable(special));
            }
            std::string_view prefix;
            if (declared_prefix(attribute.name(), prefix)) {
                // "xmlns:" and "xmlns:a:b" declare no prefix a name can use.
                if (!is_qualified_name(attribute.name())) {
                    malformed("无效的命名空间声明 " + std::string(attribute.name()));
                }
                bind(prefix, attribute.value(), is_root);
            }
        }
        std::string_view prefix;
        const char* name = element.name();
        if (!checked_prefix(name, prefix)) {
            malformed("无效的元素名 " + std::string(name));
        }
        require_bound(prefix, name);
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* attribute_name = attribute.name();
            if (!declared_prefix(attribute_name, prefix)) {
                if (!checked_prefix(attribute_name, prefix)) {
                    malformed("无效的属性名 " + std::string(attribute_name));
                }
                require_bound(prefix, attribute_name);
            }
        }
        if (attributes > 1) {
            check_unique(element);
        }
        return before;
    }

    void bind(std::string_view prefix, std::string_view uri, bool on_root)
    {
        if (prefix == "xmlns" || (prefix == "xml") != (uri == xml_namespace) ||
            uri == xmlns_namespace || (!prefix.empty() && uri.empty())) {
            malformed("无效的命名空间声明 " + std::string(prefix));
        }
        if (prefix == "xml") {
            return;
        }
        scope_.emplace_back(prefix, uri);
        (on_root ? declarations_.root : declarations_.inner).emplace_back(prefix, uri);
    }

    // Where in the scope the binding of `prefix` in force stands; npos when
    // the prefix stands for nothing here.
    std::size_t find(std::string_view prefix) const
    {
        for (std::size_t at = scope_.size(); at-- > 0;) {
            if (scope_[at].first == prefix) {
                return at;
            }
        }
        return std::string_view::npos;
    }

    void require_bound(std::string_view prefix, const char* name)
    {
        if (prefix.empty() || prefix == "xml" || prefix == last_root_prefix_) {
            return;
        }
        const std::size_t at = find(prefix);
        if (at == std::string_view::npos) {
            malformed("前缀 " + std::string(prefix) + " 未绑定命名空间: " + std::string(name));
        }
        // Most names share a prefix bound on the root, which stays bound
        // everywhere, since a prefix cannot be unbound.
        if (at < declarations_.root.size()) {
            last_root_prefix_ = prefix;
        }
    }

    // No attribute twice, neither by name nor, through two prefixes bound to
    // one URI, by namespace and local name.
    void check_unique(pugi::xml_node element)
    {
        // Kept from element to element, so that checking allocates nothing.
        std::vector<std::string_view>& names = names_;
        std::vector<std::pair<std::string_view, std::string_view>>& expanded = expanded_;
        names.clear();
        expanded.clear();
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            names.emplace_back(attribute.name());
        }
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
            malformed("属性重复: " + std::string(element.name()));
        }
        for (std::string_view name : names) {
            const std::string_view prefix = prefix_of(name);
            std::string_view ignored;
            // Each name views the whole of an attribute's zero-terminated name.
            if (prefix.empty() || declared_prefix(name.data(), ignored)) {
                continue;
            }
            const std::string_view uri =
                prefix == "xml" ? xml_namespace : scope_[find(prefix)].second;
            expanded.emplace_back(uri, local_of(name));
        }
        std::sort(expanded.begin(), expanded.end());
        if (std::adjacent_find(expanded.begin(), expanded.end()) != expanded.end()) {
            malformed("属性重复: " + std::string(element.name()));
        }
    }

    Bindings scope_;
    Declarations declarations_;
    std::vector<std::string_view> names_;
    std::vector<std::pair<std::string_view, std::string_view>> expanded_;
    std::string_view last_root_prefix_;
};

}  // namespace

Declarations check(pugi::xml_document& document) { return TreeCheck().check(document); }

}  // namespace vellumora::docx::xml_input
