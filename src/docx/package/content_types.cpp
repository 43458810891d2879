/*
 * Looks up the type in force for one package part and edits the XML tree only when it differs. A
 * single pass over the root's children finds the entries; the two helpers supply the comparison
 * and the extension it needs.
 */
#include "docx/package/content_types.h"

#include "docx/xml/wml.h"
#include "docx/xml/xml_part.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vellumora::docx {
namespace {

bool same_ignoring_case(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view extension_of(std::string_view part_name)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept;
    // "word/styles.xml" gives "styles.xml", then "xml".
    const std::string_view file = part_name.substr(part_name.rfind('/') + 1);
    const auto dot = file.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1);
}

}  // namespace

void declare_content_type(XmlPart& types, std::string_view part_name, std::string_view content_type)
{
    const std::string absolute = "/" + std::string(part_name);
    const std::string_view extension = extension_of(part_name);
    pugi::xml_node override_entry;
    pugi::xml_node default_entry;
    for (Node child = types.root().first(); child; child = child.next()) {
        const pugi::xml_node entry = child.xml();
        const std::string_view name = wml::local_name(child);
        if (name == "Override" &&
            same_ignoring_case(entry.attribute("PartName").value(), absolute)) {
            override_entry = entry;
        } else if (name == "Default" && !default_entry && !extension.empty() &&
                   same_ignoring_case(entry.attribute("Extension").value(), extension)) {
            default_entry = entry;
        }
    }
    // An Override outranks a Default, even when only the Default has the wanted type.
    const pugi::xml_node declared = override_entry ? override_entry : default_entry;
    if (declared && same_ignoring_case(declared.attribute("ContentType").value(), content_type)) {
        return;
    }
    // A Default with another type stays untouched, since it also covers other parts with that
    // extension.
    if (!override_entry) {
        override_entry = wml::append_child(types.root(), "Override").xml();
        override_entry.append_attribute("PartName").set_value(absolute.c_str());
    }
    // Missing on an entry just added, and possibly on one read from the package.
    pugi::xml_attribute type = override_entry.attribute("ContentType");
    if (!type) {
        type = override_entry.append_attribute("ContentType");
    }
    type.set_value(std::string(content_type).c_str());
    // Reached only after an edit.
    types.mark_changed();
}

}  // namespace vellumora::docx
