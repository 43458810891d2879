#include "docx/text/paragraph_index.h"
#include "docx/run_text.h"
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

// Makes the character at `position` the first of its element: a w:t is cut
// in two there. Returns the element that now begins with that character.
Node cut_element(const VisibleText& text, std::size_t position)
{
    const VisibleText::Piece& piece = text.piece_at(position);
    if (position == piece.start) {
        return piece.element;
    }
    const std::string content = content_of(piece.element);
    const std::size_t offset = position - piece.start;
    const Node rest = wml::insert_after(piece.element, "t");
    set_text_content(piece.element, std::string_view(content).substr(0, offset));
    set_text_content(rest, std::string_view(content).substr(offset));
    return rest;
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
    Node run;
    Node before;
    if (start < text.text().size()) {
        if (end < text.text().size()) {
            cut_element(text, end);
        }
        before = cut_element(text, start);
        run = before.parent();
    } else {
        const VisibleText::Piece& last = text.pieces().back();
        run = last.run;
        before = last.element.next();
    }
    std::vector<Node> touched{run};
    if (start < end) {
        const VisibleText cut(paragraph);
        for (const VisibleText::Piece& piece : cut.pieces()) {
            if (piece.start >= start && piece.end <= end) {
                if (piece.run != touched.back()) {
                    touched.push_back(piece.run);
                }
                if (piece.element == before) {
                    before = before.next();
                }
                wml::remove(piece.element);
            }
        }
    }
    insert_run_text(run, before, replacement);
    for (Node node : touched) {
        if (is_empty_run(node)) {
            wml::remove(node);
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
    const auto split_at = [&](std::size_t position) -> Node {
        const VisibleText before_cut(paragraph);
        const Node element = cut_element(before_cut, position);
        const VisibleText text(paragraph);
        const auto piece = std::find_if(text.pieces().begin(), text.pieces().end(),
                                        [&](const auto& p) { return p.start == position; });
        if (piece != text.pieces().begin() && (piece - 1)->run == piece->run) {
            return split_run_before(element);
        }
        return piece->run;
    };

    std::vector<Run> runs;
    if (start == end) {
        Node neighbour;
        Node empty;
        if (start < size) {
            neighbour = split_at(start);
            empty = wml::insert_before(neighbour, "r");
        } else {
            neighbour = VisibleText(paragraph).pieces().back().run;
            empty = wml::insert_after(neighbour, "r");
        }
        if (const Node properties = wml::first_child(neighbour, "rPr")) {
            wml::copy_to_end(properties, empty);
        }
        runs.emplace_back(empty);
        return runs;
    }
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

SavedParagraph::SavedParagraph(const Paragraph& paragraph) : label_length_(paragraph.label_length())
{
    copy_.append_copy(paragraph.node().xml());
}

void SavedParagraph::restore(Paragraph& paragraph)
{
    if (restored_) {
        return;
    }
    restored_ = true;
    // Put back where it was taken, the copy's prefixes mean what they meant.
    const Node edited = paragraph.node_;
    const pugi::xml_node put_back =
        edited.xml().parent().insert_copy_before(copy_.first_child(), edited.xml());
    paragraph.set_label_length(0);
    wml::remove(edited);
    paragraph.node_ = Node(put_back, &edited.part());
    paragraph.set_label_length(label_length_);
    paragraph.document_->paragraphs().forget();
}

}  // namespace vellumora::docx
