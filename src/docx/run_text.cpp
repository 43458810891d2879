/*
 * Converts between plain strings and the text elements of a run. Reading joins the children in
 * order into one string. Writing first repairs the text for XML, then cuts it at tabs and line
 * ends into separate elements. Replacing inserts the new elements ahead of the old ones before
 * deleting those, which keeps the text's position among drawings and other children.
 */
#include "docx/run_text.h"

#include "docx/xml/wml.h"
#include "docx/xml/xml_chars.h"
#include "docx/xml/xml_part.h"

#include <vector>

namespace vellumora::docx {
namespace {

bool is_text_element(Node node)
{
    const std::string_view name = wml::local_name(node);
    return name == "t" || name == "tab" || name == "br" || name == "cr";
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void set_space_preserve(pugi::xml_node element)
{
    // An existing attribute is reused, as a second one of the same name would make the XML
    // malformed.
    pugi::xml_attribute space = element.attribute("xml:space");
    if (!space) {
        space = element.append_attribute("xml:space");
    }
    space.set_value("preserve");
}

}  // namespace

bool needs_space_preserve(std::string_view text)
{
    // Only the ends matter: " a" and "a\n" need the attribute, "a b" does not.
    return !text.empty() && (is_blank(text.front()) || is_blank(text.back()));
}

void append_text_content(Node element, std::string& out)
{
    for (pugi::xml_node text = element.xml().first_child(); text; text = text.next_sibling()) {
        // Text may be split over several nodes or CDATA sections, so all are joined; comments
        // between them are skipped.
        if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) {
            out += text.value();
        }
    }
}

void set_text_content(Node element, std::string_view content)
{
    pugi::xml_node xml = element.xml();
    while (pugi::xml_node old = xml.first_child()) {
        xml.remove_child(old);
    }
    // Empty content leaves the element without any child node.
    if (!content.empty()) {
        xml.append_child(pugi::node_pcdata).set_value(content.data(), content.size());
    }
    if (needs_space_preserve(content)) {
        set_space_preserve(xml);
    }
    wml::mark_changed(element);
}

void append_run_text(Node run, std::string& out)
{
    for (Node child = run.first(); child; child = child.next()) {
        const std::string_view name = wml::local_name(child);
        if (name == "t") {
            append_text_content(child, out);
        } else if (name == "tab") {
            out += '\t';
        } else if (name == "br" || name == "cr") {
            out += '\n';
        }
    }
}

void insert_run_text(Node run, Node before, std::string_view text)
{
    const auto place = [&](const char* name) {
        return before ? wml::insert_before(before, name) : wml::append_child(run, name);
    };

    // Must outlive the view below, which may point into it when the text needed repair.
    std::string repaired;
    const std::string_view safe = xml_safe(text, repaired);
    std::size_t chunk_start = 0;
    const auto flush = [&](std::size_t end) {
        // No empty w:t is written between neighbouring controls: "\t\t" gives just two w:tab
        // elements.
        if (end == chunk_start) {
            return;
        }
        set_text_content(place("t"), safe.substr(chunk_start, end - chunk_start));
    };
    // The only control characters XML-safe text holds are tabs and line ends.
    for (std::size_t i = find_control(safe, 0); i < safe.size(); i = find_control(safe, i + 1)) {
        const char c = safe[i];
        flush(i);
        place(c == '\t' ? "tab" : "br");
        // CR LF is one line break.
        if (c == '\r' && i + 1 < safe.size() && safe[i + 1] == '\n') {
            ++i;
        }
        chunk_start = i + 1;
    }
    // Writes what follows the last control, or the whole text if it had none.
    flush(safe.size());
    wml::mark_changed(run);
}

void replace_run_text(Node run, std::string_view text)
{
    // Collected before inserting, so that the new elements are not among those removed. The first
    // one also serves as the insertion point and must stay until the new text is in.
    std::vector<Node> old;
    for (Node child = run.first(); child; child = child.next()) {
        if (is_text_element(child)) {
            old.push_back(child);
        }
    }
    // New elements go where the old text stood: before its first element, or
    // at the end of the run.
    insert_run_text(run, old.empty() ? Node() : old.front(), text);
    for (Node element : old) {
        wml::remove(element);
    }
}

bool holds_only_text(Node run)
{
    for (Node child = run.first(); child; child = child.next()) {
        // Nodes that are not elements, such as XML comments, do not count as content.
        if (child.is_element() && !is_text_element(child) && !wml::is(child, "rPr")) {
            return false;
        }
    }
    return true;
}

}  // namespace vellumora::docx
