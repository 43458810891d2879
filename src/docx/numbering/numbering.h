#pragma once

#include "docx/xml/xml_node.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vellumora::docx {

class Document;
class Paragraph;

// What a numbered paragraph shows before its text, and what the paragraph
// takes over from its list level once the numbering is switched off.
struct NumberingLabel {
    enum class Suffix { tab, space, nothing };

    std::string text;
    Suffix suffix = Suffix::tab;
    // A label aligned right or centred (w:lvlJc) on its place is reached by
    // a tab to a stop of that alignment, written before it.
    bool leading_tab = false;
    // The list level (w:lvl): its w:rPr formats the label on top of the
    // paragraph mark's run properties.
    Node level;
    // A picture bullet is written as "•", without the level's fonts and sizes.
    bool picture_bullet = false;
    // The w:ind attributes the paragraph takes on: the level's that showed
    // and that neither the paragraph nor (for numbering from the style) its
    // style sets, and, where w:numId 0 switches numbering off, the start and
    // hanging indentation that showed, wherever they came from.
    std::vector<std::pair<std::string, std::string>> indent;
    // Tab stops the label's tab relied on: the level's own, and the hanging
    // indent that Word treats as one. Each is (alignment, position, leader).
    struct TabStop {
        std::string alignment;
        std::string position;
        std::string leader;
    };
    std::vector<TabStop> tab_stops;
    // The paragraph's style numbers it too, so removing the paragraph's own
    // w:numPr is not enough: it needs w:numId 0.
    bool style_numbers = false;
    // The list (w:numId) and whether the paragraph spaces itself the HTML
    // way (w:beforeAutospacing, w:afterAutospacing), which leaves no space
    // between items of one list.
    long long list = 0;
    bool auto_space_before = false;
    bool auto_space_after = false;
    // Set by the caller: the paragraph before or after is an item of the same
    // list, so the automatic space on that side was not shown.
    bool follows_item = false;
    bool precedes_item = false;
};

// The lists of a document and their counters as Word keeps them. Paragraphs
// are fed in document order; each numbered one advances its list.
class Numbering {
public:
    // std::nullopt when the document has no numbering part or it cannot be read.
    static std::optional<Numbering> of(Document& doc);
    ~Numbering();
    Numbering(Numbering&&) noexcept;
    Numbering& operator=(Numbering&&) noexcept;

    // The label of the next paragraph, advancing the counters. std::nullopt
    // when the paragraph shows no number, or when its level uses a number
    // format this program cannot write (its counters still advance).
    std::optional<NumberingLabel> next_label(const Paragraph& paragraph);

private:
    struct State;
    explicit Numbering(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Puts the label at the start of the paragraph as a run of text, the prefix
// of its visible text (VisibleText::label_end), and switches
// the paragraph's numbering off, keeping its indentation.
void write_label_as_text(Paragraph& paragraph, const NumberingLabel& label);

}  // namespace vellumora::docx
