#pragma once

#include "docx/document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vellumora::docx {

// Every paragraph of a document, found in one walk of each story the first
// time a view asks for it: the main story when any view is first asked
// for, the headers, footers, notes and comments when a view reaching them
// is. The views are copies, so that an edit may go on through one while
// the index is asked again.
class ParagraphIndex {
public:
    explicit ParagraphIndex(Document& doc) : doc_(doc) {}

    // The paragraphs standing directly in the body, in order.
    std::vector<Paragraph> body();
    // Every paragraph of the main story in document order: the body's,
    // those in table cells at any depth and in block-level content
    // controls. Text boxes, headers, footers and notes are stories of their
    // own.
    std::vector<Paragraph> main_story();
    // Every paragraph of the document: those of the main story at any depth
    // (table cells, content controls, text boxes in both their forms), then
    // those of the headers and footers of every section, the footnotes and
    // endnotes (not their separators) and the comments. A paragraph holding
    // a text box comes after the text box's own paragraphs, so that editing
    // one paragraph never disturbs another still to come. A part of another
    // story that cannot be read throws with `Unreadable::fail`, and is left
    // out with `Unreadable::skip`.
    std::vector<PlacedParagraph> all(Document::Unreadable unreadable);
    // all(), each paragraph marked whether it is one of body(): a step on
    // the body works on those, and may look at the others in the same pass.
    struct Marked {
        PlacedParagraph placed;
        bool in_body;
    };
    std::vector<Marked> all_marking_body(Document::Unreadable unreadable);

    // For an edit that put another element in a paragraph's place: the
    // paragraphs are found again when next asked for.
    void forget();

    // How many stories have been walked, each walk counted: with nothing
    // forgotten, one per story a view reached.
    std::size_t walks() const { return walks_; }
    // How many times a paragraph's visible text has been read, each
    // VisibleText built or read again whole counted.
    std::size_t texts_read() const { return texts_read_; }
    void count_text_read() { ++texts_read_; }

private:
    friend class VisibleText;
    struct Entry {
        PlacedParagraph placed;
        bool in_body;   // a child of the body itself
        bool in_story;  // reached from the body through tables and content controls alone
    };
    void index_main_story();
    // The main story's paragraphs whose entry has `where` set, in order.
    std::vector<Paragraph> main_paragraphs(bool Entry::*where);
    void index_other_stories();
    // Both walks done, throwing for an unreadable story where `unreadable` says so.
    void index_all(Document::Unreadable unreadable);

    Document& doc_;
    std::optional<std::vector<Entry>> main_;
    std::optional<std::vector<PlacedParagraph>> others_;
    std::optional<std::string> unreadable_;  // why the first unreadable story is
    std::size_t walks_ = 0;
    std::size_t texts_read_ = 0;
    // The numbering labels written as text, by paragraph: how many bytes
    // they take at the start of its text (VisibleText::label_end). They
    // outlast forget(), since putting a paragraph back keeps its element.
    std::unordered_map<Node, std::size_t> labels_;
};

// Every run of the paragraph, also those in hyperlinks, content controls,
// fields, tracked changes and phonetic guides; not those of a text box in
// it, which is a paragraph of its own.
std::vector<Run> runs_at_any_depth(const Paragraph& paragraph);

}  // namespace vellumora::docx
