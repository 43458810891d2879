#include "docx/text/revisions.h"

#include "docx/text/paragraph_index.h"
#include "docx/xml/wml.h"
#include "docx/xml/xml_part.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vellumora::docx {
namespace {

// What a revision element records.
enum class Kind {
    inserted,         // its content, or the paragraph, row or cell it marks, was added
    deleted,          // ... was taken away
    merged_cell,      // a cell merge: only the mark goes
    property_change,  // the properties beside it are new; it holds the old ones
    range_mark,       // where a move or a custom XML change begins or ends
    none,
};

constexpr std::array<std::string_view, 3> inserted_names{"ins", "moveTo", "cellIns"};
constexpr std::array<std::string_view, 3> deleted_names{"del", "moveFrom", "cellDel"};
constexpr std::array<std::string_view, 12> range_mark_names{
    "moveFromRangeStart",          "moveFromRangeEnd",          "moveToRangeStart",
    "moveToRangeEnd",              "customXmlInsRangeStart",    "customXmlInsRangeEnd",
    "customXmlDelRangeStart",      "customXmlDelRangeEnd",      "customXmlMoveFromRangeStart",
    "customXmlMoveFromRangeEnd",   "customXmlMoveToRangeStart", "customXmlMoveToRangeEnd"};

bool one_of(std::string_view name, const auto& names)
{
    return std::ranges::find(names, name) != names.end();
}

// rPrChange, pPrChange, sectPrChange, tblPrChange, tblPrExChange,
// trPrChange, tcPrChange, tblGridChange, numberingChange.
bool is_property_change(std::string_view name) { return name.ends_with("Change"); }

Kind kind_of(std::string_view name)
{
    if (one_of(name, inserted_names)) {
        return Kind::inserted;
    }
    if (one_of(name, deleted_names)) {
        return Kind::deleted;
    }
    if (name == "cellMerge") {
        return Kind::merged_cell;
    }
    if (is_property_change(name)) {
        return Kind::property_change;
    }
    return one_of(name, range_mark_names) ? Kind::range_mark : Kind::none;
}

std::vector<Node> element_children(Node parent)
{
    std::vector<Node> children;
    for (Node child = parent.first(); child; child = child.next()) {
        if (child.is_element()) {
            children.push_back(child);
        }
    }
    return children;
}

// Every revision element below `root`, in document order.
std::vector<Node> revision_elements(Node root)
{
    std::vector<Node> found;
    Node node = root.first();
    while (node && node != root) {
        if (node.is_element() && kind_of(wml::local_name(node)) != Kind::none) {
            found.push_back(node);
        }
        if (node.first()) {
            node = node.first();
            continue;
        }
        while (node != root && !node.next()) {
            node = node.parent();
        }
        if (node != root) {
            node = node.next();
        }
    }
    return found;
}

// Removes `node` with everything in it; its elements are added to `gone`,
// so that none is settled or taken out later.
void discard(Node node, std::unordered_set<Node>& gone)
{
    std::vector<Node> pending{node};
    while (!pending.empty()) {
        const Node element = pending.back();
        pending.pop_back();
        gone.insert(element);
        for (const Node child : element_children(element)) {
            pending.push_back(child);
        }
    }
    wml::remove(node);
}

// Moves the children of `from` before `anchor`, or to the end of `parent`
// when there is no anchor.
void move_children(Node from, Node anchor, Node parent)
{
    for (Node child = from.first(); child;) {
        const Node next = child.next();
        if (anchor) {
            wml::move_before(child, anchor);
        } else {
            wml::move_to_end(child, parent);
        }
        child = next;
    }
}

// Deleted text read again as text, for a deletion that is undone.
void undelete_text(Node root)
{
    std::vector<Node> pending{root};
    while (!pending.empty()) {
        const Node node = pending.back();
        pending.pop_back();
        for (const Node child : element_children(node)) {
            if (wml::is(child, "delText") || wml::is(child, "delInstrText")) {
                child.part().name_element(child.xml(), wml::is(child, "delText") ? "t" : "instrText");
                wml::mark_changed(child);
            }
            pending.push_back(child);
        }
    }
}

// Elements that may stand between two paragraphs without being content.
bool between_paragraphs(Node node)
{
    const std::string_view name = wml::local_name(node);
    return name == "bookmarkStart" || name == "bookmarkEnd" || name == "commentRangeStart" ||
           name == "commentRangeEnd" || name == "permStart" || name == "permEnd" ||
           name == "proofErr" || kind_of(name) == Kind::range_mark;
}

// A paragraph whose mark is gone runs on into the next paragraph, which
// keeps its properties; with no paragraph right after it (a table, the end
// of a cell), it stays as it is.
void join_with_next(Node paragraph)
{
    Node next = paragraph.next();
    while (next && (!next.is_element() || between_paragraphs(next))) {
        next = next.next();
    }
    if (!next || !wml::is(next, "p")) {
        return;
    }
    Node anchor = next.first();
    while (anchor && anchor.is_element() && wml::is(anchor, "pPr")) {
        anchor = anchor.next();
    }
    for (Node child = paragraph.first(); child;) {
        const Node following = child.next();
        if (!(child.is_element() && wml::is(child, "pPr"))) {
            if (anchor) {
                wml::move_before(child, anchor);
            } else {
                wml::move_to_end(child, next);
            }
        }
        child = following;
    }
    wml::remove(paragraph);
}

void remove_row(Node row)
{
    const Node table = row.parent();
    wml::remove(row);
    if (wml::is(table, "tbl") && !wml::first_child(table, "tr")) {
        wml::remove(table);
    }
}

// What goes once every revision is settled: a paragraph that runs on into
// the next, a table row, a table cell. Taking them out at once could free
// revisions still to be settled (a numbering change in the paragraph's
// properties, a table exception in the row).
struct Structures {
    std::vector<Node> joined;   // last first
    std::vector<Node> removed;  // last first
};

// An added or removed stretch of content, or the mark of a paragraph, row
// or cell; `goes` when what it marks is taken out.
void resolve_content(Node revision, Kind kind, bool goes, Structures& structures,
                     std::unordered_set<Node>& gone)
{
    const Node parent = revision.parent();
    if (wml::is(parent, "rPr")) {
        const Node properties = parent.parent();
        const bool mark = wml::is(properties, "pPr") && wml::is(properties.parent(), "p");
        const Node paragraph = properties.parent();
        wml::remove(revision);
        // Properties that held nothing but the mark go with it.
        if (!parent.first()) {
            wml::remove(parent);
            if (mark && !properties.first()) {
                wml::remove(properties);
            }
        }
        if (goes && mark) {
            structures.joined.push_back(paragraph);
        }
        return;
    }
    if (wml::is(parent, "trPr") || wml::is(parent, "tcPr")) {
        if (goes) {
            structures.removed.push_back(parent.parent());
        }
        wml::remove(revision);
    } else if (goes) {
        discard(revision, gone);
    } else {
        if (kind == Kind::deleted) {
            undelete_text(revision);
        }
        move_children(revision, revision, parent);
        wml::remove(revision);
    }
}

// Joins in document order, so that a run of joined paragraphs ends in the
// paragraph after the last; rows and cells from the last, so that one inside
// another goes before it. Those inside content that went are gone already.
void take_out(const Structures& structures, const std::unordered_set<Node>& gone)
{
    for (auto paragraph = structures.joined.rbegin(); paragraph != structures.joined.rend();
         ++paragraph) {
        if (!gone.contains(*paragraph)) {
            join_with_next(*paragraph);
        }
    }
    for (const Node structure : structures.removed) {
        if (gone.contains(structure)) {
            continue;
        }
        if (wml::is(structure, "tr")) {
            remove_row(structure);
        } else {
            wml::remove(structure);
        }
    }
}

// Children of a properties element that a property change does not record:
// the marks of the paragraph, row or cell, the header and footer references
// of a section, a paragraph's mark properties and section, the change itself.
bool kept_beside_old_properties(Node child)
{
    const std::string_view name = wml::local_name(child);
    return kind_of(name) == Kind::inserted || kind_of(name) == Kind::deleted ||
           kind_of(name) == Kind::merged_cell || is_property_change(name) ||
           name == "headerReference" || name == "footerReference" || name == "rPr" ||
           name == "sectPr";
}

// Kept children that come before the properties in their element's order.
bool before_properties(Node child, Node parent)
{
    const std::string_view name = wml::local_name(child);
    return name == "headerReference" || name == "footerReference" ||
           (wml::is(parent, "rPr") && (name == "ins" || name == "del" || name == "moveFrom" ||
                                       name == "moveTo"));
}

// The new properties give way to the old ones. A property removed may hold
// revisions not yet settled (an inserted numbering in w:numPr).
void restore_old_properties(Node change, std::unordered_set<Node>& gone)
{
    const Node parent = change.parent();
    const std::vector<Node> recorded = element_children(change);
    if (!recorded.empty()) {
        Node anchor;
        for (const Node child : element_children(parent)) {
            if (!kept_beside_old_properties(child)) {
                discard(child, gone);
            } else if (!anchor && !before_properties(child, parent)) {
                anchor = child;
            }
        }
        move_children(recorded.front(), anchor, parent);
    }
    wml::remove(change);
}

}  // namespace

std::size_t resolve_revisions(Node root, RevisionChoice choice)
{
    const bool accept = choice == RevisionChoice::accept;
    const std::vector<Node> revisions = revision_elements(root);
    Structures structures;
    std::unordered_set<Node> gone;
    std::size_t count = 0;
    // From the last: whatever lies inside a revision is settled before the
    // revision itself moves or removes it, and a paragraph is joined with
    // the next one after that one's own revisions are.
    for (auto at = revisions.rbegin(); at != revisions.rend(); ++at) {
        if (gone.contains(*at)) {
            continue;
        }
        const Kind kind = kind_of(wml::local_name(*at));
        if (kind == Kind::range_mark) {
            wml::remove(*at);
            continue;
        }
        ++count;
        switch (kind) {
        case Kind::inserted:
            resolve_content(*at, kind, !accept, structures, gone);
            break;
        case Kind::deleted:
            resolve_content(*at, kind, accept, structures, gone);
            break;
        case Kind::property_change:
            if (accept) {
                wml::remove(*at);
            } else {
                restore_old_properties(*at, gone);
            }
            break;
        default:
            wml::remove(*at);
            break;
        }
    }
    take_out(structures, gone);
    return count;
}

std::size_t resolve_revisions(Document& doc, RevisionChoice choice)
{
    std::size_t count = 0;
    for (const Node root : doc.part_roots()) {
        count += resolve_revisions(root, choice);
    }
    if (count > 0) {
        doc.paragraphs().forget();
    }
    return count;
}

}  // namespace vellumora::docx
