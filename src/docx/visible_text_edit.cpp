/*
 * Replaces or isolates a byte range of a paragraph's visible text directly in its libxml2 tree,
 * and keeps a copy of a paragraph that can be put back. Both edits first cut w:t elements so that
 * the range begins and ends on element borders; isolating then splits the runs there too. A
 * VisibleText is a snapshot, so the paragraph is read again once cuts have added elements. Cutting
 * and splitting leave the text unchanged, which keeps byte positions good from one reading to the
 * next.
 */
#include "docx/run_text.h"
#include "docx/visible_text.h"
#include "docx/wml.h"
#include "docx/xml_clone.h"

#include <libxml/tree.h>

#include <algorithm>

namespace vellumora::docx {
namespace {

std::string content_of(const xmlNode* element)
{
    std::string content;
    append_text_content(element, content);
    return content;
}

void set_content(xmlNode* text_element, std::string_view content)
{
    // xmlNodeAddContentLen appends, so the old children go first; it takes raw text, so an & needs
    // no escaping. `content` must not point into this element's own nodes, which are freed before
    // it is read.
    while (text_element->children != nullptr) {
        xmlNode* old = text_element->children;
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }
    xmlNodeAddContentLen(text_element, reinterpret_cast<const xmlChar*>(content.data()),
                         static_cast<int>(content.size()));
    if (needs_space_preserve(content)) {
        xmlNodeSetSpacePreserve(text_element, 1);
    }
}

// Makes the character at `position` the first of its element: a w:t is cut
// in two there. Returns the element that now begins with that character.
xmlNode* cut_element(const VisibleText& text, std::size_t position)
{
    const VisibleText::Piece& piece = text.piece_at(position);
    if (position == piece.start) {
        return piece.element;
    }
    // Read from the element, not from the snapshot: replace_visible_text cuts twice with one
    // VisibleText, and after the first cut the element may hold less than its piece says.
    const std::string content = content_of(piece.element);
    const std::size_t offset = position - piece.start;
    xmlNode* rest = wml::new_element(piece.element, "t");
    xmlAddNextSibling(piece.element, rest);
    set_content(piece.element, std::string_view(content).substr(0, offset));
    set_content(rest, std::string_view(content).substr(offset));
    wml::mark_changed(rest);
    return rest;
}

// Moves `first` and every later child of its run into a new run with the same
// properties, right after it. Returns the new run.
xmlNode* split_run_before(xmlNode* first)
{
    xmlNode* run = first->parent;
    xmlNode* rest = wml::new_element(run, "r");
    xmlAddNextSibling(run, rest);
    // The properties are copied before any child moves, so that rPr stands first in the new run.
    if (const xmlNode* properties = wml::first_child(run, "rPr")) {
        xmlAddChild(rest, clone_into(properties, rest));
    }
    for (xmlNode* child = first; child != nullptr;) {
        xmlNode* next = child->next;
        xmlUnlinkNode(child);
        xmlAddChild(rest, child);
        child = next;
    }
    wml::mark_changed(rest);
    return rest;
}

// Whether the run holds nothing any more but its properties.
bool is_empty_run(const xmlNode* run)
{
    for (const xmlNode* child = run->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && !wml::is(child, "rPr")) {
            return false;
        }
    }
    return true;
}

// Joins neighbouring w:t elements of a run that cutting left apart.
void join_text_elements(xmlNode* run)
{
    for (xmlNode* child = run->children; child != nullptr; child = child->next) {
        if (!wml::is(child, "t")) {
            continue;
        }
        // `child` stays put while it absorbs its neighbours, so "a", "b", "c" end as one "abc".
        // Any other node between two w:t keeps them apart.
        while (child->next != nullptr && wml::is(child->next, "t")) {
            xmlNode* next = child->next;
            set_content(child, content_of(child) + content_of(next));
            xmlUnlinkNode(next);
            xmlFreeNode(next);
        }
    }
}

}  // namespace

void replace_visible_text(Paragraph& paragraph, std::size_t start, std::size_t end,
                          std::string_view replacement)
{
    VisibleText text(paragraph);
    if (text.text().empty()) {
        if (!replacement.empty()) {
            paragraph.append_run(replacement);
        }
        return;
    }
    // The replacement goes before the first character of the range, or after
    // the last character of the text when the range is empty there.
    xmlNode* run = nullptr;
    xmlNode* before = nullptr;
    if (start < text.text().size()) {
        // The end is cut first, because a cut at the start would leave the snapshot's element too
        // short for the end offset. With "Hello world" in one w:t and the range [3, 5), this cut
        // leaves "Hello" and " world", the next one "Hel" and "lo", and `before` is "lo".
        if (end < text.text().size()) {
            cut_element(text, end);
        }
        before = cut_element(text, start);
        run = before->parent;
    } else {
        const VisibleText::Piece& last = text.pieces().back();
        run = last.run;
        before = last.element->next;
    }
    std::vector<xmlNode*> touched{run};
    if (start < end) {
        const VisibleText cut(paragraph);
        for (const VisibleText::Piece& piece : cut.pieces()) {
            if (piece.start >= start && piece.end <= end) {
                if (piece.run != touched.back()) {
                    touched.push_back(piece.run);
                }
                // `before` must not stay on a freed element, so it moves on when its own element
                // goes.
                if (piece.element == before) {
                    before = before->next;
                }
                xmlUnlinkNode(piece.element);
                xmlFreeNode(piece.element);
            }
        }
    }
    insert_run_text(run, before, replacement);
    // Emptiness is checked after the insertion, so a run that lost all its characters survives if
    // the replacement went into it.
    for (xmlNode* node : touched) {
        if (is_empty_run(node)) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        } else {
            join_text_elements(node);
        }
    }
    wml::mark_changed(paragraph.node());
}

std::vector<Run> isolate_visible_text(Paragraph& paragraph, std::size_t start, std::size_t end)
{
    const std::size_t size = VisibleText(paragraph).text().size();
    // A run boundary before the character at `position`, unless its run holds
    // no visible character before it.
    const auto split_at = [&](std::size_t position) -> xmlNode* {
        const VisibleText before_cut(paragraph);
        xmlNode* element = cut_element(before_cut, position);
        const VisibleText text(paragraph);
        const auto piece = std::find_if(text.pieces().begin(), text.pieces().end(),
                                        [&](const auto& p) { return p.start == position; });
        // If the piece before belongs to another run, this run already begins at `position` and is
        // used as it stands.
        if (piece != text.pieces().begin() && (piece - 1)->run == piece->run) {
            return split_run_before(element);
        }
        return piece->run;
    };

    std::vector<Run> runs;
    if (start == end) {
        xmlNode* neighbour = nullptr;
        xmlNode* empty = nullptr;
        if (start < size) {
            neighbour = split_at(start);
            empty = wml::new_element(neighbour, "r");
            xmlAddPrevSibling(neighbour, empty);
        } else {
            // No character stands at `start`, so the last run lends its properties and the new run
            // follows it.
            neighbour = VisibleText(paragraph).pieces().back().run;
            empty = wml::new_element(neighbour, "r");
            xmlAddNextSibling(neighbour, empty);
        }
        if (const xmlNode* properties = wml::first_child(neighbour, "rPr")) {
            xmlAddChild(empty, clone_into(properties, empty));
        }
        wml::mark_changed(empty);
        runs.emplace_back(empty);
        return runs;
    }
    // For a run "abcdef" and the range [2, 4), the first split gives "abcd" and "ef", the second
    // "ab" and "cd", so only the run "cd" is returned.
    if (end < size) {
        split_at(end);
    }
    split_at(start);
    const VisibleText text(paragraph);
    for (const VisibleText::Piece& piece : text.pieces()) {
        if (piece.start >= start && piece.end <= end &&
            (runs.empty() || runs.back().node() != piece.run)) {
            runs.emplace_back(piece.run);
        }
    }
    return runs;
}

SavedParagraph::SavedParagraph(const Paragraph& paragraph)
    : copy_(clone_into(paragraph.node(), paragraph.node()->parent))
{
}

// After restore() the tree owns the copy and copy_ is null, which xmlFreeNode ignores.
SavedParagraph::~SavedParagraph() { xmlFreeNode(copy_); }

void SavedParagraph::restore(Paragraph& paragraph)
{
    if (copy_ == nullptr) {
        return;
    }
    // The copy takes the edited element's place and that element is freed with its runs, so
    // pointers into it taken earlier are dead afterwards; `paragraph` itself is pointed at the
    // copy.
    xmlNode* edited = paragraph.node_;
    xmlReplaceNode(edited, copy_);
    xmlFreeNode(edited);
    paragraph.node_ = copy_;
    wml::mark_changed(copy_);
    copy_ = nullptr;
}

}  // namespace vellumora::docx
