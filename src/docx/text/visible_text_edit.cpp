#include "docx/run_text.h"
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "docx/xml/wml.h"
#include "docx/xml/xml_part.h"

#include <algorithm>

namespace vellumora::docx {
namespace {

std::string content_of(Node element)
{
    std::string content;
    append_text_content(element, content);
    return content;
}

// Moves `first` and every later child of its run into a new run with the same
// properties, right after it. Returns the new run.
Node split_run_before(Node first)
{
    const Node run = first.parent();
    const Node rest = wml::insert_after(run, "r");
    if (const Node properties = wml::first_child(run, "rPr")) {
        wml::copy_to_end(properties, rest);
    }
    for (Node child = first; child;) {
        const Node next = child.next();
        wml::move_to_end(child, rest);
        child = next;
    }
    return rest;
}

// Whether `node` stands somewhere inside `ancestor`.
bool lies_in(Node node, Node ancestor)
{
    for (Node up = node.parent(); up; up = up.parent()) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

// Whether the run holds nothing any more but its properties.
bool is_empty_run(Node run)
{
    for (Node child = run.first(); child; child = child.next()) {
        if (child.is_element() && !wml::is(child, "rPr")) {
            return false;
        }
    }
    return true;
}

// Joins neighbouring w:t elements of a run that cutting left apart.
void join_text_elements(Node run)
{
    for (Node child = run.first(); child; child = child.next()) {
        if (!wml::is(child, "t")) {
            continue;
        }
        while (child.next() && wml::is(child.next(), "t")) {
            const Node next = child.next();
            set_text_content(child, content_of(child) + content_of(next));
            wml::remove(next);
        }
    }
}

}  // namespace

// Makes the character at `position` the first of its element: a w:t is cut
// in two there. Returns the element that now begins with that character.
Node VisibleText::cut(std::size_t position)
{
    const std::size_t index = index_at(position);
    Piece& piece = pieces_[index];
    if (position == piece.start) {
        return piece.element;
    }
    const std::string_view content =
        std::string_view(text_).substr(piece.start, piece.end - piece.start);
    const std::size_t offset = position - piece.start;
    const Node rest = wml::insert_after(piece.element, "t");
    set_text_content(piece.element, content.substr(0, offset));
    set_text_content(rest, content.substr(offset));
    const Piece second{piece.run, rest, position, piece.end, piece.stretch};
    piece.end = position;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(index) + 1, second);
    return rest;
}

// A run boundary before the character at `position`, unless its run holds
// no visible character before it. Returns the run that begins there.
Node VisibleText::split_at(std::size_t position)
{
    const Node element = cut(position);
    const std::size_t index = index_at(position);
    const Node run = pieces_[index].run;
    if (index == 0 || pieces_[index - 1].run != run) {
        return run;
    }
    const Node rest = split_run_before(element);
    // The pieces from here on to the run's end moved with their elements,
    // also those of runs inside it (a ruby's base).
    for (std::size_t i = index; i < pieces_.size(); ++i) {
        if (pieces_[i].run == run) {
            pieces_[i].run = rest;
        } else if (!lies_in(pieces_[i].run, rest)) {
            break;
        }
    }
    return rest;
}

void VisibleText::replace(std::size_t start, std::size_t end, std::string_view replacement)
{
    if (text_.empty()) {
        if (!replacement.empty()) {
            paragraph_.append_run(replacement);
        }
        read();
        return;
    }
    // The replacement goes before the first character of the range, or after
    // the last character of the text when the range is empty there.
    Node run;
    Node before;
    std::size_t first = pieces_.size();
    if (start < text_.size()) {
        if (end < text_.size()) {
            cut(end);
        }
        before = cut(start);
        first = index_at(start);
        run = pieces_[first].run;
    } else {
        run = pieces_.back().run;
        before = pieces_.back().element.next();
    }
    std::size_t last = first;
    std::vector<Node> touched{run};
    for (; start < end && last < pieces_.size() && pieces_[last].end <= end; ++last) {
        const Piece& piece = pieces_[last];
        if (piece.run != touched.back()) {
            touched.push_back(piece.run);
        }
        if (piece.element == before) {
            before = before.next();
        }
        wml::remove(piece.element);
    }
    insert_run_text(run, before, replacement);
    // Every piece of the runs touched is read again.
    while (first > 0 && pieces_[first - 1].run == run) {
        --first;
    }
    while (last < pieces_.size() && pieces_[last].run == touched.back()) {
        ++last;
    }
    std::vector<Node> left;
    for (const Node node : touched) {
        if (is_empty_run(node)) {
            wml::remove(node);
        } else {
            join_text_elements(node);
            left.push_back(node);
        }
    }
    wml::mark_changed(paragraph_.node());
    read_again(first, last, left);
}

std::vector<Run> VisibleText::isolate(std::size_t start, std::size_t end)
{
    std::vector<Run> runs;
    if (start == end) {
        Node neighbour;
        Node empty;
        if (start < text_.size()) {
            neighbour = split_at(start);
            empty = wml::insert_before(neighbour, "r");
        } else {
            neighbour = pieces_.back().run;
            empty = wml::insert_after(neighbour, "r");
        }
        if (const Node properties = wml::first_child(neighbour, "rPr")) {
            wml::copy_to_end(properties, empty);
        }
        runs.emplace_back(empty);
        return runs;
    }
    if (end < text_.size()) {
        split_at(end);
    }
    split_at(start);
    for (std::size_t i = index_at(start); i < pieces_.size() && pieces_[i].end <= end; ++i) {
        if (runs.empty() || runs.back().node() != pieces_[i].run) {
            runs.emplace_back(pieces_[i].run);
        }
    }
    return runs;
}

SavedParagraph::SavedParagraph(const Paragraph& paragraph)
{
    copy_.append_copy(paragraph.node().xml());
}

void SavedParagraph::restore(const Paragraph& paragraph)
{
    if (restored_) {
        return;
    }
    restored_ = true;
    // Put back where they were taken, the copies' prefixes mean what they
    // meant.
    const Node edited = paragraph.node();
    while (const Node child = edited.first()) {
        wml::remove(child);
    }
    for (pugi::xml_node child = copy_.first_child().first_child(); child;
         child = child.next_sibling()) {
        edited.xml().append_copy(child);
    }
    wml::mark_changed(edited);
    // A text box's paragraphs inside it are copies now.
    paragraph.document().paragraphs().forget();
}

}  // namespace vellumora::docx
