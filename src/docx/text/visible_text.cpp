#include "docx/text/visible_text.h"

#include "docx/run_text.h"
#include "docx/text/paragraph_index.h"
#include "docx/xml/wml.h"

#include <algorithm>
#include <span>

namespace vellumora::docx {
namespace {

// The lists hold views, so that matching a name against them measures no
// name again.
// Elements whose runs are read as they stand, each a stretch of its own.
constexpr std::string_view wrappers[]{"hyperlink", "ins", "moveTo", "smartTag", "customXml",
                                      "fldSimple", "bdo", "dir",    "sdt",      "sdtContent"};
// Elements that hold no visible text and are passed over.
constexpr std::string_view left_out[]{"pPr",
                                      "sdtPr",
                                      "sdtEndPr",
                                      "smartTagPr",
                                      "customXmlPr",
                                      "bookmarkStart",
                                      "bookmarkEnd",
                                      "commentRangeStart",
                                      "commentRangeEnd",
                                      "proofErr",
                                      "permStart",
                                      "permEnd",
                                      "moveFromRangeStart",
                                      "moveFromRangeEnd",
                                      "moveToRangeStart",
                                      "moveToRangeEnd",
                                      "customXmlInsRangeStart",
                                      "customXmlInsRangeEnd",
                                      "customXmlDelRangeStart",
                                      "customXmlDelRangeEnd",
                                      "customXmlMoveFromRangeStart",
                                      "customXmlMoveFromRangeEnd",
                                      "customXmlMoveToRangeStart",
                                      "customXmlMoveToRangeEnd"};
// Run children that hold nothing a reader sees, and may stand anywhere.
constexpr std::string_view run_markers[]{"rPr", "lastRenderedPageBreak", "instrText", "delText",
                                         "delInstrText"};

bool is_one_of(std::string_view local_name, std::span<const std::string_view> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return local_name == name; });
}

// w:br without a type, or of the default type, is a line break; page and
// column breaks are layout, not text.
bool is_line_break(Node node)
{
    if (!wml::is(node, "br")) {
        return false;
    }
    const auto type = wml::attribute(node, "type");
    return !type || *type == "textWrapping";
}

bool is_hidden(Node run)
{
    const Node properties = wml::first_child(run, "rPr");
    const Node vanish = properties ? wml::first_child(properties, "vanish") : Node();
    if (!vanish) {
        return false;
    }
    const auto value = wml::attribute(vanish, "val");
    return !value || wml::is_on(*value);
}

// What a paragraph of plain runs may hold in its runs.
bool is_plain_run_child(Node child, std::string_view name)
{
    return name == "rPr" || name == "t" || name == "tab" || name == "cr" ||
           (name == "br" && !wml::attribute(child, "type"));
}

// The text of one of the run's children that a reader sees, or nothing.
std::string_view character_of(Node child, std::string_view name)
{
    if (name == "tab") {
        return "\t";
    }
    if (is_line_break(child) || name == "cr") {
        return "\n";
    }
    if (name == "noBreakHyphen") {
        return "\u2011";
    }
    if (name == "softHyphen") {
        return "\u00AD";
    }
    return {};
}

// Whether a visible run holds text, tabs, breaks and hyphens alone, beside
// what no reader sees: its pieces then lie in one stretch and follow from
// its own children.
bool reads_alone(Node run)
{
    for (Node child = run.first(); child; child = child.next()) {
        if (!child.is_element()) {
            continue;
        }
        const std::string_view name = wml::local_name(child);
        if (name != "t" && character_of(child, name).empty() && !is_one_of(name, run_markers)) {
            return false;
        }
    }
    return !is_hidden(run);
}

// Reads a paragraph in document order, keeping track of complex fields.
class Reader {
public:
    Reader(std::string& text, std::vector<VisibleText::Piece>& pieces, bool& plain)
        : text_(text), pieces_(pieces), plain_(plain)
    {
    }

    void read_children(Node parent)
    {
        for (Node child = parent.first(); child; child = child.next()) {
            if (!child.is_element()) {
                continue;
            }
            const std::string_view name = wml::local_name(child);
            if (name == "r") {
                read_run(child);
                continue;
            }
            if (name == "pPr") {
                continue;
            }
            plain_ = false;
            if (is_one_of(name, left_out)) {
                continue;
            }
            if (name == "del" || name == "moveFrom") {
                // Text a reader does not see, but which stands between
                // the text before and after it: no edit reaches across.
                fixed_point();
            } else if (is_one_of(name, wrappers)) {
                ++stretch_;
                read_children(child);
                ++stretch_;
            } else {
                fixed_point();
            }
        }
    }

private:
    void read_run(Node run)
    {
        if (is_hidden(run)) {
            plain_ = false;
            // Fields may begin or end in hidden runs all the same.
            for (Node child = run.first(); child; child = child.next()) {
                if (wml::is(child, "fldChar")) {
                    field_character(child);
                }
            }
            fixed_point();
            return;
        }
        for (Node child = run.first(); child; child = child.next()) {
            if (!child.is_element()) {
                continue;
            }
            const std::string_view name = wml::local_name(child);
            if (name == "t") {
                if (in_instruction_ == 0) {
                    add_text(run, child);
                }
                continue;
            }
            if (name == "rPr") {
                continue;
            }
            if (!is_plain_run_child(child, name)) {
                plain_ = false;
            }
            if (is_one_of(name, run_markers)) {
                continue;
            }
            if (name == "fldChar") {
                field_character(child);
            } else if (in_instruction_ > 0) {
                continue;
            } else if (const std::string_view character = character_of(child, name);
                       !character.empty()) {
                add(run, child, character);
            } else if (name == "ruby") {
                if (Node base = wml::first_child(child, "rubyBase")) {
                    ++stretch_;
                    read_children(base);
                    ++stretch_;
                }
            } else {
                fixed_point();
            }
        }
    }

    // A w:t's text goes straight into the paragraph's.
    void add_text(Node run, Node element)
    {
        const std::size_t start = text_.size();
        append_text_content(element, text_);
        if (text_.size() > start) {
            pieces_.push_back({run, element, start, text_.size(), stretch_});
        }
    }

    void add(Node run, Node element, std::string_view content)
    {
        if (content.empty()) {
            return;
        }
        pieces_.push_back({run, element, text_.size(), text_.size() + content.size(), stretch_});
        text_ += content;
    }

    // Between a field's begin and separate characters stands its
    // instruction; between separate and end its result, which is shown.
    void field_character(Node character)
    {
        ++stretch_;
        const std::string type = wml::attribute(character, "fldCharType").value_or("");
        if (type == "begin") {
            fields_.push_back(true);
            ++in_instruction_;
        } else if (type == "separate" && !fields_.empty() && fields_.back()) {
            fields_.back() = false;
            --in_instruction_;
        } else if (type == "end" && !fields_.empty()) {
            in_instruction_ -= fields_.back() ? 1 : 0;
            fields_.pop_back();
        }
    }

    void fixed_point() { ++stretch_; }

    std::string& text_;
    std::vector<VisibleText::Piece>& pieces_;
    bool& plain_;
    int stretch_ = 0;
    // Open fields, innermost last: true while in the instruction.
    std::vector<bool> fields_;
    int in_instruction_ = 0;
};

}  // namespace

VisibleText::VisibleText(const Paragraph& paragraph) : paragraph_(paragraph) { read(); }

void VisibleText::read()
{
    paragraph_.document().paragraphs().count_text_read();
    text_.clear();
    pieces_.clear();
    plain_ = true;
    Reader(text_, pieces_, plain_).read_children(paragraph_.node());
    read_label();
}

void VisibleText::record_label(const Paragraph& paragraph, std::size_t bytes)
{
    auto& labels = paragraph.document().paragraphs().labels_;
    if (bytes == 0) {
        labels.erase(paragraph.node());
    } else {
        labels[paragraph.node()] = bytes;
    }
}

// The label holds while the leading runs hold exactly its bytes; it stands
// in the direct runs, where removing automatic numbering wrote it.
void VisibleText::read_label()
{
    label_end_ = 0;
    label_runs_ = 0;
    const auto& labels = paragraph_.document().paragraphs().labels_;
    const auto found = labels.empty() ? labels.end() : labels.find(paragraph_.node());
    if (found == labels.end()) {
        return;
    }
    const std::size_t label = found->second;
    std::string held;
    std::size_t count = 0;
    for (Node run = wml::first_child(paragraph_.node(), "r"); run && held.size() < label;
         run = wml::next_sibling(run, "r")) {
        append_run_text(run, held);
        ++count;
        if (held.size() == label) {
            label_end_ = label;
            label_runs_ = count;
        }
    }
}

// After an edit of the runs whose pieces were [first, last): reads those of
// them that are left again where they read alone, else the whole paragraph.
void VisibleText::read_again(std::size_t first, std::size_t last, const std::vector<Node>& runs)
{
    if (!std::ranges::all_of(runs, reads_alone)) {
        read();
        return;
    }
    const std::size_t start = pieces_[first].start;
    const std::size_t end = pieces_[last - 1].end;
    const int stretch = pieces_[first].stretch;
    std::string text;
    std::vector<Piece> pieces;
    for (const Node run : runs) {
        for (Node child = run.first(); child; child = child.next()) {
            if (!child.is_element()) {
                continue;
            }
            const std::size_t at = start + text.size();
            const std::string_view name = wml::local_name(child);
            if (name == "t") {
                append_text_content(child, text);
            } else {
                text += character_of(child, name);
            }
            if (start + text.size() > at) {
                pieces.push_back({run, child, at, start + text.size(), stretch});
            }
        }
    }
    const std::size_t added = text.size();
    text_.replace(start, end - start, text);
    const auto later = pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                                     pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    const auto after = pieces_.insert(later, pieces.begin(), pieces.end()) +
                       static_cast<std::ptrdiff_t>(pieces.size());
    for (auto piece = after; piece != pieces_.end(); ++piece) {
        piece->start = piece->start + added - (end - start);
        piece->end = piece->end + added - (end - start);
    }
}

std::size_t VisibleText::index_at(std::size_t position) const
{
    const auto after =
        std::upper_bound(pieces_.begin(), pieces_.end(), position,
                         [](std::size_t value, const Piece& piece) { return value < piece.start; });
    return static_cast<std::size_t>(after - pieces_.begin()) - 1;
}

const VisibleText::Piece& VisibleText::piece_at(std::size_t position) const
{
    return pieces_[index_at(position)];
}

bool VisibleText::in_one_stretch(std::size_t start, std::size_t end) const
{
    return start >= end || piece_at(start).stretch == piece_at(end - 1).stretch;
}

}  // namespace vellumora::docx
