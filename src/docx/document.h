#pragma once

#include "docx/xml/xml_node.h"
#include "platform/error.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::docx {

struct RunFormat;

// A direct run (w:r) of a body paragraph.
class Run {
public:
    explicit Run(Node node) : node_(node) {}

    // w:t text, w:tab as "\t", w:br and w:cr as "\n".
    std::string text() const;
    // Replaces the run's text content; tabs and line feeds (and CR, CR LF)
    // become w:tab and w:br, and xml:space="preserve" is set where blanks
    // would be lost. Characters XML cannot hold (control characters such as
    // \a or \b) are dropped and malformed UTF-8 becomes U+FFFD.
    void set_text(std::string_view text);

    // Font name as w:ascii, w:hAnsi and w:eastAsia, or with a Latin font
    // given, that one as w:ascii and w:hAnsi; the matching theme-font
    // attributes are cleared so the chosen fonts really show.
    void set_font(std::string_view font, std::string_view latin_font = {});
    // w:sz, in half points: Word's range is 2 to 3276 (1 to 1638 points);
    // anything else throws vellumora::Error.
    void set_size_half_points(int half_points);
    // Six hexadecimal digits ("FF0000"); anything else throws.
    void set_color(std::string_view rgb_hex);
    void set_bold(bool on);
    void set_italic(bool on);
    void set_underline(bool on);                 // single line, or explicitly none
    void set_highlight(std::string_view value);  // "yellow", "blue", ...
    // All of them at once, in one pass over the run's properties.
    void set_format(const RunFormat& format);

    Node node() const { return node_; }

private:
    Node node_;
};

// A style of the document, found by its name as Word shows it.
class Style {
public:
    explicit Style(Node node) : node_(node) {}
    std::string id() const;
    // As Run::set_font, on the style's run properties (created where missing).
    void set_font(std::string_view font, std::string_view latin_font = {});
    // As Run::set_size_half_points, on the style's run properties.
    void set_size_half_points(int half_points);
    // As Run::set_format, on the style's run properties.
    void set_format(const RunFormat& format);
    Node node() const { return node_; }

private:
    Node node_;
};

class Document;
class MemoryBudget;

// Where a paragraph stands, for the steps that may reach beyond the body.
enum class Place { body, table, content_control, text_box, header_footer, note, comment };

// A paragraph (w:p) standing directly in the document body. Paragraphs, runs
// and styles are views into their Document and valid while it lives,
// unmoved, and while their element stays in it.
class Paragraph {
public:
    Paragraph(Document& document, Node node) : document_(&document), node_(node) {}

    // The runs standing directly in the paragraph, in order. Its text, also
    // that of the runs deeper in, is read by VisibleText alone
    // (docx/text/visible_text.h).
    std::vector<Run> runs() const;
    // Name of the paragraph's style, or of the default paragraph style when it
    // names none or one the document lacks (as Word shows it); empty when
    // there is neither.
    std::string style_name() const;
    void set_style(const Style& style);

    // Removes the run, or, when it holds more than text (a drawing, a field
    // character, a note reference), only its text: that content stays in
    // place, since the steps that remove runs only mean to move their text.
    void remove_run(const Run& run);
    // A new run without run properties, after the paragraph's last child.
    Run append_run(std::string_view text);

    Node node() const { return node_; }
    Document& document() const { return *document_; }

private:
    Document* document_;
    Node node_;
};

struct PlacedParagraph {
    Paragraph paragraph;
    Place place;
    // The second form of a text box, kept for older readers (the VML
    // fallback beside a DrawingML text box, which is what Word shows): edited
    // alike so that both say the same, but neither counted nor reported.
    bool mirror;
    // Among the paragraphs of its place in the whole document, from 1; 0
    // for a mirror.
    std::size_t number;
};

class ParagraphIndex;

// An open .docx package. The main part and the styles part are parsed on
// open, the numbering part and the parts of the other stories when first
// asked for; every other part, and these when unchanged, are copied on save
// byte for byte as stored.
class Document {
public:
    // What open() builds: the trees the steps work on, or nothing, for a run
    // whose steps change no document; it then checks the package as
    // `parsed` does, short of parsing its XML, and save() copies it.
    enum class Contents { parsed, stored };

    // Throws vellumora::Error with a readable message for a missing file, a
    // broken or encrypted package, a missing main part or malformed XML, and
    // for a document whose XML trees would need more than the budget. The
    // document holds its share of `budget` while it lives, and its trees
    // are charged to it as they grow: an edit that would take them beyond
    // what the budget grants throws vellumora::Error, and the document,
    // left half edited, must not be saved.
    static Document open(const std::filesystem::path& path, MemoryBudget& budget,
                         Contents contents = Contents::parsed);
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // What ParagraphIndex::all() does with a part of another story that
    // cannot be read: fail, or leave it out.
    enum class Unreadable { fail, skip };
    // The document's paragraphs, found on first use; the parts of the other
    // stories are read when a view first reaches them, charged to the
    // document's memory.
    ParagraphIndex& paragraphs();

    // The styles part's root (w:styles), or null when there is none.
    Node styles_root() const;
    // For a document without a styles part: adds one whose only style,
    // "Normal", is the default paragraph style, which is how Word reads such
    // a document, and returns that style. The part is related from the main
    // part and given its content type, so the package changes in the new
    // part, the main part's relationships and [Content_Types].xml alone.
    // Throws vellumora::Error for a package without a usable content types
    // part.
    Style add_styles_part();
    // The numbering part's root (w:numbering), read on first use; null when
    // the document has none or it cannot be read.
    Node numbering_root();
    // The roots of every part that holds text or its properties: the main
    // part, the styles and numbering parts where there are, the headers,
    // footers, notes and comments. Throws vellumora::Error for a header,
    // footer, notes or comments part that cannot be read.
    std::vector<Node> part_roots();
    // An id (w:id) that no revision, comment or bookmark of the document
    // has, a new one each time: the first above every id of part_roots().
    std::string new_annotation_id();

    // The w:sectPr of every section, in order: those ending a body
    // paragraph's section, then the body's own, which the last section
    // needs and `add_missing_final` adds where it is missing (a document
    // without it has one section of Word's defaults). None for a document
    // whose main part was not parsed.
    std::vector<Node> sections(bool add_missing_final = false);

    // Style names as Word shows them ("Normal", "Heading 1" for the stored
    // built-in names "normal", "heading 1"). Exact, case-sensitive lookup.
    std::optional<Style> find_style(std::string_view name);
    std::string style_name_of(std::string_view style_id) const;
    std::string default_paragraph_style_name() const;

    // Writes a temporary file in the target's folder and renames it into
    // place. Deterministic: the same input and edits give the same bytes.
    // Rewritten parts are well-formed by construction: the parser admits
    // well-formed parts only and every edit keeps them so.
    void save(const std::filesystem::path& path);

private:
    friend class ParagraphIndex;
    struct Package;
    explicit Document(std::unique_ptr<Package> package);
    // The index lives in the layer above: the document holds it without
    // knowing its type, and paragraphs() (defined with the index) makes it.
    struct IndexDeleter {
        void operator()(ParagraphIndex* index) const;
    };
    using IndexSlot = std::unique_ptr<ParagraphIndex, IndexDeleter>;
    IndexSlot& index_slot();

    // What the index walks: the body, empty when the main part was not
    // parsed; whether a paragraph there may hold a text box; the roots of
    // the headers, footers, notes and comments in their order, read on
    // first use, with a null root and the reason for one that cannot be.
    Node body() const;
    bool main_holds_text_box() const;
    struct StoryRoot {
        Node root;
        Place place;
        const std::string* error;
    };
    std::vector<StoryRoot> other_stories();

    std::unique_ptr<Package> package_;
};

}  // namespace vellumora::docx
