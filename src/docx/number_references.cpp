/*
 * Turns cross-references that show a paragraph's number into plain text by removing the field and
 * keeping the result already stored in it. Bookmark names gathered from paragraphs form the set
 * against which each field's instruction is matched. A paragraph is first scanned as a flat list
 * of its elements, and the tree is changed only after that scan, so that no pointer in the list is
 * freed while still in use. An empty set of names means there is nothing to match, and every
 * paragraph is left alone.
 */
#include "docx/number_references.h"

#include "docx/document.h"
#include "docx/wml.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vellumora::docx {
namespace {

void remove(xmlNode* node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

// Elements below `parent` in document order, leaving out text boxes, whose
// paragraphs are stories of their own.
void descendants(xmlNode* parent, std::vector<xmlNode*>& found)
{
    for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || wml::is(child, "txbxContent")) {
            continue;
        }
        found.push_back(child);
        descendants(child, found);
    }
}

// The size check keeps a lone quotation mark from counting as both the opening and the closing
// one.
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
    // The field keyword matches in any case, so "ref" works like "REF", while bookmark names and
    // switches must match exactly.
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
    std::vector<xmlNode*> markup;  // fldChar and instrText elements
    std::string instruction;
    bool separated = false;
};

// A run left with nothing but its properties shows nothing.
void remove_if_empty(xmlNode* run)
{
    for (xmlNode* child = run->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && !wml::is(child, "rPr")) {
            return;
        }
    }
    remove(run);
}

// Fields can nest, so `open` is a stack: each fldChar or instrText belongs to the innermost field
// not yet ended. A field whose begin and end are not both in this paragraph never reaches `doomed`
// and keeps its markup.
void freeze(Paragraph& paragraph, const std::unordered_set<std::string>& bookmarks)
{
    std::vector<xmlNode*> elements;
    descendants(paragraph.node(), elements);
    std::vector<Field> open;
    std::vector<xmlNode*> doomed;
    std::vector<xmlNode*> simple;
    for (xmlNode* element : elements) {
        if (wml::is(element, "fldSimple")) {
            if (shows_number_of(wml::attribute(element, "instr").value_or(""), bookmarks)) {
                simple.push_back(element);
            }
        } else if (wml::is(element, "fldChar")) {
            const std::string type = wml::attribute(element, "fldCharType").value_or("");
            if (type == "begin") {
                open.push_back({{element}, {}, false});
            } else if (!open.empty() && type == "separate") {
                open.back().markup.push_back(element);
                open.back().separated = true;
            } else if (!open.empty() && type == "end") {
                Field field = std::move(open.back());
                open.pop_back();
                field.markup.push_back(element);
                // Without a separator the field has no stored result, and removing its markup
                // would leave nothing to show.
                if (field.separated && shows_number_of(field.instruction, bookmarks)) {
                    doomed.insert(doomed.end(), field.markup.begin(), field.markup.end());
                }
            }
        } else if (wml::is(element, "instrText") && !open.empty() && !open.back().separated) {
            // Word may split one instruction over several runs, so the pieces are joined before
            // matching. Text after the separator is result, not instruction.
            open.back().markup.push_back(element);
            xmlChar* content = xmlNodeGetContent(element);
            open.back().instruction += content != nullptr ? reinterpret_cast<char*>(content) : "";
            xmlFree(content);
        }
    }
    for (xmlNode* element : doomed) {
        // The parent must be read before the element is freed. A run holding two doomed elements
        // survives the first removal and goes with the second.
        xmlNode* run = element->parent;
        remove(element);
        if (wml::is(run, "r")) {
            remove_if_empty(run);
        }
    }
    // A simple field gives way to the runs of its result.
    for (xmlNode* field : simple) {
        // Each child moves in front of the field, which keeps their order, and the head is read
        // afresh every time because unlinking changes it.
        while (field->children != nullptr) {
            xmlNode* child = field->children;
            xmlUnlinkNode(child);
            xmlAddPrevSibling(field, child);
        }
        remove(field);
    }
    if (!doomed.empty() || !simple.empty()) {
        wml::mark_changed(paragraph.node());
    }
}

}  // namespace

// Adds to `names` without clearing it, so one set can gather the bookmarks of many paragraphs.
// Those inside text boxes are not seen.
void collect_bookmarks(const Paragraph& paragraph, std::unordered_set<std::string>& names)
{
    std::vector<xmlNode*> elements;
    descendants(paragraph.node(), elements);
    for (xmlNode* element : elements) {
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
