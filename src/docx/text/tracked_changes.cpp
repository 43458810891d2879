/*
 * Turns a replacement of visible text into tracked deletions and insertions. The old and new text
 * are compared character by character, which gives edits in byte offsets of the old text; these
 * are then applied to the paragraph's runs from the last edit to the first. For each edit, the
 * runs that go are moved into a deletion element, and a run with the new text is put right after
 * it in an insertion element. The visible text model is shared by all edits but not brought up to
 * date between them, so the order of application matters.
 */
#include "docx/text/tracked_changes.h"

#include "docx/document.h"
#include "docx/xml/wml.h"
#include "docx/xml/xml_part.h"

#include <algorithm>

namespace vellumora::docx {
namespace {

// Where each character of a UTF-8 text begins, and its end.
std::vector<std::size_t> character_starts(std::string_view text)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            starts.push_back(at);
        }
    }
    // The closing entry lets a[i + 1] end the last character too, and an empty text gives {0},
    // that is, no characters.
    starts.push_back(text.size());
    return starts;
}

// Past this many character pairs the middle is one edit: a longest common
// subsequence costs their product.
constexpr std::size_t diff_limit = 1 << 18;

void wrap(Node revision, const std::vector<Node>& runs)
{
    for (const Node run : runs) {
        wml::move_to_end(run, revision);
    }
}

Node new_revision(Document& doc, Node before, std::string_view kind, const RevisionMark& mark)
{
    // The element takes its place while `before` still stands there; wrapping afterwards moves the
    // runs in without shifting them in the text.
    const Node revision = wml::insert_before(before, kind);
    wml::set_attribute(revision, "id", doc.new_annotation_id());
    wml::set_attribute(revision, "author", mark.author);
    if (!mark.date.empty()) {
        wml::set_attribute(revision, "date", mark.date);
    }
    return revision;
}

// Deleted text is w:delText.
void mark_deleted(Node run)
{
    // Only w:t is renamed; tabs and breaks in the run stay as they are.
    for (Node child = run.first(); child; child = child.next()) {
        if (wml::is(child, "t")) {
            child.part().name_element(child.xml(), "delText");
            wml::mark_changed(child);
        }
    }
}

}  // namespace

std::vector<TextEdit> character_diff(std::string_view before, std::string_view after)
{
    const std::vector<std::size_t> a = character_starts(before);
    const std::vector<std::size_t> b = character_starts(after);
    const auto same = [&](std::size_t i, std::size_t j) {
        return before.substr(a[i], a[i + 1] - a[i]) == after.substr(b[j], b[j + 1] - b[j]);
    };
    // Characters, not bytes: the last entry of each list is the text's end.
    std::size_t first = 0;
    const std::size_t n = a.size() - 1;
    const std::size_t m = b.size() - 1;
    while (first < n && first < m && same(first, first)) {
        ++first;
    }
    std::size_t tail = 0;
    // Bounded by what the common beginning left, so no character counts twice: for "aa" and "aaa",
    // first is 2 and tail 0, which leaves one "a" to insert at byte 2.
    while (tail < n - first && tail < m - first && same(n - 1 - tail, m - 1 - tail)) {
        ++tail;
    }
    const std::size_t rows = n - first - tail;
    const std::size_t columns = m - first - tail;
    std::vector<TextEdit> edits;
    // Takes character indices and stores byte offsets; an empty difference is dropped, so callers
    // need not check.
    const auto add = [&](std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1) {
        if (i0 != i1 || j0 != j1) {
            edits.push_back({a[i0], a[i1], std::string(after.substr(b[j0], b[j1] - b[j0]))});
        }
    };
    // Also covers equal texts, which give no edit. A middle of 512 by 512 characters still gets
    // the table.
    if (rows == 0 || columns == 0 || rows * columns > diff_limit) {
        add(first, n - tail, first, m - tail);
        return edits;
    }
    // length[i][j]: the longest common subsequence of the middles' characters
    // from i and from j on.
    std::vector<std::uint32_t> length((rows + 1) * (columns + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
        return length[i * (columns + 1) + j];
    };
    // Filled from the end, as each cell needs those after it; the extra row and column stay 0.
    for (std::size_t i = rows; i-- > 0;) {
        for (std::size_t j = columns; j-- > 0;) {
            at(i, j) = same(first + i, first + j) ? at(i + 1, j + 1) + 1
                                                   : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t edit_i = 0;
    std::size_t edit_j = 0;
    // An edit stays open until the next shared character closes it. "kitten" to "sitting" gives
    // [0, 1) "s", [4, 5) "i" and [6, 6) "g", the last from the add after the loop.
    while (i < rows || j < columns) {
        if (i < rows && j < columns && same(first + i, first + j)) {
            add(first + edit_i, first + i, first + edit_j, first + j);
            edit_i = ++i;
            edit_j = ++j;
        } else if (j < columns && (i == rows || at(i, j + 1) >= at(i + 1, j))) {
            ++j;
        } else {
            ++i;
        }
    }
    add(first + edit_i, first + rows, first + edit_j, first + columns);
    return edits;
}

void replace_tracked(Document& doc, VisibleText& visible, std::size_t start, std::size_t end,
                     std::string_view replacement, const RevisionMark& mark)
{
    const std::string old_text = visible.text().substr(start, end - start);
    const std::vector<TextEdit> edits = character_diff(old_text, replacement);
    // From the last, so that the positions before each edit still hold.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        const std::size_t from = start + edit->start;
        const std::size_t to = start + edit->end;
        Node after_deletion;
        Node properties;
        if (from < to) {
            std::vector<Node> runs;
            for (const Run& run : visible.isolate(from, to)) {
                mark_deleted(run.node());
                runs.push_back(run.node());
            }
            // The first run must still be in its old place here, since it is the anchor.
            const Node deletion = new_revision(doc, runs.front(), "del", mark);
            wrap(deletion, runs);
            after_deletion = deletion;
            // Replacing text takes the look of the first deleted run.
            properties = wml::first_child(runs.front(), "rPr");
        }
        if (edit->inserted.empty()) {
            continue;
        }
        // The new text follows what stands before it in the match, with its
        // look; at the match's beginning, it goes before the first character.
        Node run;
        if (after_deletion) {
            run = wml::insert_after(after_deletion, "r");
        } else if (from > start) {
            // Steps back over continuation bytes to the start of the character before, so that a
            // multibyte character is not split.
            std::size_t character = from - 1;
            while ((static_cast<unsigned char>(visible.text()[character]) & 0xC0) == 0x80) {
                --character;
            }
            const Node previous = visible.isolate(character, from).back().node();
            properties = wml::first_child(previous, "rPr");
            run = wml::insert_after(previous, "r");
        } else {
            // No properties are copied in this case; the run keeps what it has.
            run = visible.isolate(from, from).front().node();
        }
        // Copied before the text is set, because w:rPr has to come first in a run.
        if (properties) {
            wml::copy_to_end(properties, run);
        }
        Run(run).set_text(edit->inserted);
        const Node insertion = new_revision(doc, run, "ins", mark);
        wrap(insertion, {run});
    }
}

}  // namespace vellumora::docx
