#include "docx/text/visible_text.h"

#include "docx/run_text.h"
#include "docx/xml/wml.h"

#include <algorithm>
#include <array>

namespace vellumora::docx {
namespace {

// Elements whose runs are read as they stand, each a stretch of its own.
constexpr std::array wrappers{"hyperlink", "ins", "moveTo", "smartTag", "customXml",
                              "fldSimple", "bdo", "dir",    "sdt",      "sdtContent"};
// Elements that hold no visible text and are passed over.
constexpr std::array left_out{"pPr",
                              "del",
                              "moveFrom",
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
constexpr std::array run_markers{"rPr", "lastRenderedPageBreak", "instrText", "delText",
                                 "delInstrText"};

template <std::size_t N>
bool is_one_of(std::string_view local_name, const std::array<const char*, N>& names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return local_name == name; });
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

// Reads a paragraph in document order, keeping track of complex fields.
class Reader {
public:
    explicit Reader(std::string& text, std::vector<VisibleText::Piece>& pieces)
        : text_(text), pieces_(pieces)
    {
    }

    void read_children(Node parent)
    {
        for (Node child = parent.first(); child; child = child.next()) {
            if (!child.is_element()) {
                continue;
            }
            const std::string_view name = wml::local_name(child);
            if (is_one_of(name, left_out)) {
                continue;
            }
            if (name == "r") {
                read_run(child);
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
            if (is_one_of(name, run_markers)) {
                continue;
            }
            if (name == "fldChar") {
                field_character(child);
            } else if (in_instruction_ > 0) {
                continue;
            } else if (name == "t") {
                add_text(run, child);
            } else if (name == "tab") {
                add(run, child, "\t");
            } else if (is_line_break(child) || name == "cr") {
                add(run, child, "\n");
            } else if (name == "noBreakHyphen") {
                add(run, child, "\u2011");
            } else if (name == "softHyphen") {
                add(run, child, "\u00AD");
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
    int stretch_ = 0;
    // Open fields, innermost last: true while in the instruction.
    std::vector<bool> fields_;
    int in_instruction_ = 0;
};

bool is_plain_run_child(Node child)
{
    const std::string_view name = wml::local_name(child);
    return name == "rPr" || name == "t" || name == "tab" || name == "cr" ||
           (name == "br" && !wml::attribute(child, "type"));
}

}  // namespace

bool holds_plain_text(const Paragraph& paragraph)
{
    for (Node child = paragraph.node().first(); child; child = child.next()) {
        if (!child.is_element() || wml::is(child, "pPr")) {
            continue;
        }
        if (!wml::is(child, "r") || is_hidden(child)) {
            return false;
        }
        for (Node part = child.first(); part; part = part.next()) {
            if (part.is_element() && !is_plain_run_child(part)) {
                return false;
            }
        }
    }
    return true;
}

VisibleText::VisibleText(const Paragraph& paragraph)
{
    Reader(text_, pieces_).read_children(paragraph.node());
}

const VisibleText::Piece& VisibleText::piece_at(std::size_t position) const
{
    const auto after =
        std::upper_bound(pieces_.begin(), pieces_.end(), position,
                         [](std::size_t value, const Piece& piece) { return value < piece.start; });
    return *(after - 1);
}

bool VisibleText::in_one_stretch(std::size_t start, std::size_t end) const
{
    return start >= end || piece_at(start).stretch == piece_at(end - 1).stretch;
}

}  // namespace vellumora::docx
