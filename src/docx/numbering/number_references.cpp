#include "docx/numbering/number_references.h"

#include "docx/document.h"
#include "docx/run_text.h"
#include "docx/xml/wml.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vellumora::docx {
namespace {

// Elements below `parent` in document order, leaving out text boxes, whose
// paragraphs are stories of their own.
void descendants(Node parent, std::vector<Node>& found)
{
    for (Node child = parent.first(); child; child = child.next()) {
        if (!child.is_element() || wml::is(child, "txbxContent")) {
            continue;
        }
        found.push_back(child);
        descendants(child, found);
    }
}

std::string unquoted(std::string word)
{
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
        return word.substr(1, word.size() - 2);
    }
    return word;
}

// True for "REF name \w ..." (and \n, \r) naming one of the bookmarks.
bool shows_number_of(const std::string& instruction,
                     const std::unordered_set<std::string>& bookmarks)
{
    std::istringstream words(instruction);
    std::string kind;
    std::string name;
    if (!(words >> kind >> name)) {
        return false;
    }
    std::ranges::transform(kind, kind.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (kind != "REF" || !bookmarks.contains(unquoted(name))) {
        return false;
    }
    for (std::string word; words >> word;) {
        if (word == "\\n" || word == "\\r" || word == "\\w") {
            return true;
        }
    }
    return false;
}

struct Field {
    std::vector<Node> markup;  // fldChar and instrText elements
    std::string instruction;
    bool separated = false;
    // The markup of the fields inside it that are to go, once it is known
    // to end: removing fields inside one whose characters do not pair up
    // would make its own begin swallow the text they showed.
    std::vector<Node> doomed_inside;
};

// A run left with nothing but its properties shows nothing.
void remove_if_empty(Node run)
{
    for (Node child = run.first(); child; child = child.next()) {
        if (child.is_element() && !wml::is(child, "rPr")) {
            return;
        }
    }
    wml::remove(run);
}

void freeze(Paragraph& paragraph, const std::unordered_set<std::string>& bookmarks)
{
    std::vector<Node> elements;
    descendants(paragraph.node(), elements);
    std::vector<Field> open;
    std::vector<Node> doomed;
    std::vector<Node> simple;
    for (Node element : elements) {
        if (wml::is(element, "fldSimple")) {
            if (shows_number_of(wml::attribute(element, "instr").value_or(""), bookmarks)) {
                simple.push_back(element);
            }
        } else if (wml::is(element, "fldChar")) {
            const std::string type = wml::attribute(element, "fldCharType").value_or("");
            if (type == "begin") {
                open.push_back({{element}, {}, false, {}});
            } else if (!open.empty() && type == "separate") {
                open.back().markup.push_back(element);
                open.back().separated = true;
            } else if (!open.empty() && type == "end") {
                Field field = std::move(open.back());
                open.pop_back();
                field.markup.push_back(element);
                std::vector<Node>& to = open.empty() ? doomed : open.back().doomed_inside;
                to.insert(to.end(), field.doomed_inside.begin(), field.doomed_inside.end());
                if (field.separated && shows_number_of(field.instruction, bookmarks)) {
                    to.insert(to.end(), field.markup.begin(), field.markup.end());
                }
            }
        } else if (wml::is(element, "instrText") && !open.empty() && !open.back().separated) {
            open.back().markup.push_back(element);
            append_text_content(element, open.back().instruction);
        }
    }
    // Deepest last in document order goes first: markup nested in other
    // markup (a damaged field) is gone before what holds it, never after.
    for (auto at = doomed.rbegin(); at != doomed.rend(); ++at) {
        const Node element = *at;
        const Node run = element.parent();
        wml::remove(element);
        if (wml::is(run, "r")) {
            remove_if_empty(run);
        }
    }
    // A simple field gives way to the runs of its result.
    for (Node field : simple) {
        while (const Node child = field.first()) {
            wml::move_before(child, field);
        }
        wml::remove(field);
    }
    if (!doomed.empty() || !simple.empty()) {
        wml::mark_changed(paragraph.node());
    }
}

}  // namespace

void collect_bookmarks(const Paragraph& paragraph, std::unordered_set<std::string>& names)
{
    std::vector<Node> elements;
    descendants(paragraph.node(), elements);
    for (Node element : elements) {
        if (wml::is(element, "bookmarkStart")) {
            if (auto name = wml::attribute(element, "name")) {
                names.insert(*name);
            }
        }
    }
}

void freeze_number_references(std::vector<Paragraph>& paragraphs,
                              const std::unordered_set<std::string>& bookmarks)
{
    if (bookmarks.empty()) {
        return;
    }
    for (Paragraph& paragraph : paragraphs) {
        freeze(paragraph, bookmarks);
    }
}

}  // namespace vellumora::docx
