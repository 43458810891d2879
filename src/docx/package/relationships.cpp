/*
 * Finds the package parts that a relationships part leads to, and makes or extends such parts. A
 * search walks the children of the parsed root, drops external and incomplete relationships,
 * compares each type with the kinds asked for and turns the target into a package name. Each
 * result carries the position of its kind, by which first_related picks one from the list. Writing
 * uses the same type bases as reading, so a type built here is recognised by a later search. The
 * functions share nothing but constants.
 */
#include "docx/package/relationships.h"

#include "docx/xml/wml.h"
#include "docx/xml/xml_part.h"

#include <cstring>
#include <set>

namespace vellumora::docx {
namespace {

// Needed only for writing the root of a new part; the readers below go by local name and do not
// check it.
constexpr std::string_view relationships_namespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// The order matters: relationship_type takes the transitional base at 0 and the strict one at 1.
constexpr std::string_view relationship_type_bases[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/",
};

// An attribute without a prefix: relationships carry no namespaced ones.
std::optional<std::string> plain_attribute(pugi::xml_node node, const char* name)
{
    // A missing attribute gives nothing, while one present but empty gives an empty string;
    // callers treat the two differently.
    if (const pugi::xml_attribute found = node.attribute(name)) {
        return std::string(found.value());
    }
    return std::nullopt;
}

// Relationships are matched by local name, as the package's other readers do.
bool is_relationship(pugi::xml_node node)
{
    // pugixml gives an empty name, not null, for a node without one, so strchr may run before the
    // node type is tested.
    const char* colon = std::strchr(node.name(), ':');
    return node.type() == pugi::node_element &&
           std::string_view(colon != nullptr ? colon + 1 : node.name()) == "Relationship";
}

// The kind must be the whole rest of the type, so "header" does not match a longer word that
// starts with it. Comparing sizes first also keeps substr from throwing on a type shorter than the
// base.
bool has_kind(std::string_view type, std::string_view kind)
{
    for (std::string_view base : relationship_type_bases) {
        if (type.size() == base.size() + kind.size() && type.substr(0, base.size()) == base &&
            type.substr(base.size()) == kind) {
            return true;
        }
    }
    return false;
}

// The value 0 to 15, or -1 for any other character, which percent_decoded tests for before it uses
// the value.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Targets are URIs; zip entry names hold the characters themselves.
std::string percent_decoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape counts only with two hex digits after it: "%20" gives 2 * 16 + 0 = 32, a
        // space, while the sign in "100%" is copied as it is.
        if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
            hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The package name `target` stands for, or nothing when it names a folder
// ("", "media/", "..") rather than a part.
std::optional<std::string> resolved(std::string_view source_part, std::string_view target)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole target is its last
    // segment.
    const std::string_view last = target.substr(target.rfind('/') + 1);
    if (last.empty() || last == "." || last == "..") {
        return std::nullopt;
    }
    std::string path;
    if (!target.empty() && target.front() == '/') {
        path = target.substr(1);
    } else {
        // The folder keeps its slash: "word/document.xml" and "../media/a.png" make
        // "word/../media/a.png", which the loop below reduces to "media/a.png".
        const auto slash = source_part.rfind('/');
        path = slash == std::string_view::npos ? std::string()
                                               : std::string(source_part.substr(0, slash + 1));
        path += target;
    }
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." with nothing left to remove is ignored, so a path cannot climb above the
            // package root.
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string joined;
    for (const auto& segment : segments) {
        joined += (joined.empty() ? "" : "/") + segment;
    }
    return percent_decoded(joined);
}

}  // namespace

std::string relationships_part_of(std::string_view part_name)
{
    // An empty name has neither folder nor file and gives "_rels/.rels".
    const auto slash = part_name.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : part_name.substr(0, slash + 1);
    const std::string_view file =
        slash == std::string_view::npos ? part_name : part_name.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::vector<RelatedPart> find_related_parts(std::string rels_name, std::string rels_xml,
                                            std::string_view source_part,
                                            std::initializer_list<std::string_view> kinds)
{
    std::vector<RelatedPart> found;
    const auto rels = XmlPart::parse(std::move(rels_name), std::move(rels_xml));
    for (pugi::xml_node node = rels->root().xml().first_child(); node; node = node.next_sibling()) {
        if (!is_relationship(node)) {
            continue;
        }
        const auto type = plain_attribute(node, "Type");
        const auto target = plain_attribute(node, "Target");
        if (!type || !target ||
            plain_attribute(node, "TargetMode").value_or("Internal") == "External") {
            continue;
        }
        std::size_t at = 0;
        for (std::string_view kind : kinds) {
            if (has_kind(*type, kind)) {
                if (std::optional<std::string> name = resolved(source_part, *target)) {
                    found.push_back({at, std::move(*name)});
                }
                // The first matching kind settles the relationship, even when its target names no
                // part and nothing is added.
                break;
            }
            ++at;
        }
    }
    return found;
}

std::optional<std::string> first_related(const std::vector<RelatedPart>& parts, std::size_t kind)
{
    for (const RelatedPart& part : parts) {
        if (part.kind == kind) {
            return part.name;
        }
    }
    return std::nullopt;
}

std::string empty_relationships_xml()
{
    const std::string declaration =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    return declaration + "<Relationships xmlns=\"" + std::string(relationships_namespace) +
           "\"></Relationships>";
}

std::string relationship_type(std::string_view kind, bool strict)
{
    return std::string(relationship_type_bases[strict ? 1 : 0]) + std::string(kind);
}

void add_relationship(XmlPart& rels, std::string_view type, std::string_view target)
{
    std::set<std::string, std::less<>> used;
    for (pugi::xml_node node = rels.root().xml().first_child(); node; node = node.next_sibling()) {
        if (is_relationship(node)) {
            used.insert(plain_attribute(node, "Id").value_or(""));
        }
    }
    std::string id;
    // The empty id forces the first pass; the lowest free number wins, so with rId1 and rId3 taken
    // the new one is rId2.
    for (int number = 1; id.empty() || used.contains(id); ++number) {
        id = "rId" + std::to_string(number);
    }
    pugi::xml_node added = wml::append_child(rels.root(), "Relationship").xml();
    // No TargetMode is written, which find_related_parts reads as internal. The views are copied
    // into strings because set_value needs a terminating null.
    added.append_attribute("Id").set_value(id.c_str());
    added.append_attribute("Type").set_value(std::string(type).c_str());
    added.append_attribute("Target").set_value(std::string(target).c_str());
}

}  // namespace vellumora::docx
