#pragma once

#include "docx/document.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::docx {

// The text a reader sees in a paragraph, in reading order, mapped back to the
// elements that hold it. It takes the runs standing directly in the paragraph
// and those inside hyperlinks, insertions, moves, smart tags, custom XML,
// inline content controls, simple fields, bidirectional overrides, ruby bases
// and complex-field results; deletions, moved-away text, field instructions
// and hidden runs are left out. A non-breaking hyphen reads as U+2011 and a
// soft hyphen as U+00AD.
//
// The text falls into stretches: every field character, content control,
// hyperlink, tracked change (a deletion too) or other wrapper, hidden run and fixed object
// (picture, symbol, note reference, page or column break) begins a new one.
// An edit may only take place within one stretch, so that it never tears a
// structure apart or moves text across an object.
//
// The edits patch the text and its pieces where they changed, so that a
// paragraph edited match by match is read once; the model describes the
// paragraph as long as nothing else edits it.
class VisibleText {
public:
    explicit VisibleText(const Paragraph& paragraph);

    const std::string& text() const { return text_; }
    // The numbering label that removing automatic numbering wrote as text
    // while the document has been open, a prefix of text() that the text
    // steps keep apart from the paragraph's own text: its first label_end()
    // bytes, held by the paragraph's first label_runs() runs alone. Both 0
    // when there is none, or when an edit merged it with the text after it.
    std::size_t label_end() const { return label_end_; }
    std::size_t label_runs() const { return label_runs_; }
    // Makes the first `bytes` of the paragraph's text its label (none for
    // 0) in every model of it read from now on.
    static void record_label(const Paragraph& paragraph, std::size_t bytes);
    // Whether the paragraph holds nothing but its properties and runs of
    // visible text, tabs, line breaks and carriage returns: such a paragraph
    // may have its text rewritten run by run, any other one is edited in
    // place.
    bool plain() const { return plain_; }
    // Whether the characters [start, end) all lie in one stretch. An empty
    // range always does.
    bool in_one_stretch(std::size_t start, std::size_t end) const;

    // A stretch of text held by one element of one run: w:t, or a single
    // character for w:tab, w:br, w:cr and the hyphens.
    struct Piece {
        Node run;
        Node element;
        std::size_t start;  // byte offsets into text()
        std::size_t end;
        int stretch;
    };
    const std::vector<Piece>& pieces() const { return pieces_; }
    // The piece holding the character at `position`, which must be < text().size().
    const Piece& piece_at(std::size_t position) const;

    // Replaces the visible characters [start, end), which must lie in one
    // stretch, by `replacement`, written into the run where the range starts
    // with that run's properties. Other runs lose only the characters of the
    // range, and a run left with nothing is removed. Everything else stays
    // where it is.
    void replace(std::size_t start, std::size_t end, std::string_view replacement);

    // The runs holding the visible characters [start, end), which must lie in
    // one stretch, split off their neighbours so that they hold those
    // characters only. An empty range gets a new empty run at `start`, with
    // the properties of the run holding the character there.
    std::vector<Run> isolate(std::size_t start, std::size_t end);

private:
    void read();
    void read_label();
    std::size_t index_at(std::size_t position) const;
    Node cut(std::size_t position);
    Node split_at(std::size_t position);
    void read_again(std::size_t first, std::size_t last, const std::vector<Node>& runs);

    Paragraph paragraph_;
    std::string text_;
    std::vector<Piece> pieces_;
    bool plain_ = true;
    std::size_t label_end_ = 0;
    std::size_t label_runs_ = 0;
};

// A paragraph as it stood, to put back when an edit went wrong.
class SavedParagraph {
public:
    explicit SavedParagraph(const Paragraph& paragraph);
    SavedParagraph(const SavedParagraph&) = delete;
    SavedParagraph& operator=(const SavedParagraph&) = delete;

    // Gives `paragraph` back the children it had, at most once. Its
    // element stays, and with it what the document knows of the
    // paragraph, such as its label.
    void restore(const Paragraph& paragraph);

private:
    // The copy lives in a document of its own until it is put back.
    pugi::xml_document copy_;
    bool restored_ = false;
};

}  // namespace vellumora::docx
