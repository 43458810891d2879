#include "docx/story_walk.h"

#include "docx/xml/wml.h"

#include <array>
#include <string_view>

namespace vellumora::docx {
namespace {

// Elements that hold no paragraph, passed over without a look inside: the
// walk then costs little more than the paragraphs it finds.
constexpr std::array<std::string_view, 11> without_paragraphs{
    "pPr", "rPr", "t", "instrText", "delText", "tblPr", "tblGrid", "trPr", "tcPr", "sectPr", "sdtPr"};

bool holds_no_paragraph(std::string_view local_name)
{
    for (std::string_view name : without_paragraphs) {
        if (local_name == name) {
            return true;
        }
    }
    return false;
}

// Separator notes hold the line above the notes, no text of the user's.
bool is_separator_note(Node element, std::string_view local_name)
{
    if (local_name != "footnote" && local_name != "endnote") {
        return false;
    }
    return wml::attribute(element, "type").value_or("normal") != "normal";
}

bool in_main_story(Place place)
{
    return place == Place::body || place == Place::table || place == Place::content_control;
}

// The place of what stands inside `local_name` when it stands in `place`:
// the innermost of text box, table and content control names it in the main
// story; the other stories keep their own.
Place place_inside(std::string_view local_name, Place place)
{
    if (local_name == "txbxContent" && in_main_story(place)) {
        return Place::text_box;
    }
    if (local_name == "tbl" && (place == Place::body || place == Place::content_control)) {
        return Place::table;
    }
    if (local_name == "sdt" && place == Place::body) {
        return Place::content_control;
    }
    return place;
}

class Walk {
public:
    Walk(Document& doc, std::vector<PlacedParagraph>& out) : doc_(doc), out_(out) {}

    void children(Node parent, Place place, bool mirror)
    {
        for (Node child = parent.first(); child; child = child.next()) {
            if (child.is_element()) {
                element(child, place, mirror);
            }
        }
    }

    void element(Node node, Place place, bool mirror)
    {
        const std::string_view name = wml::local_name(node);
        if (name.empty()) {
            // Drawing, VML and markup-compatibility elements lead to text
            // boxes; the fallback of an alternative repeats its choice.
            children(node, place, mirror || wml::unqualified_name(node) == "Fallback");
            return;
        }
        if (holds_no_paragraph(name) || is_separator_note(node, name)) {
            return;
        }
        if (name == "p") {
            children(node, place, mirror);
            out_.push_back({Paragraph(doc_, node), place, mirror});
            return;
        }
        children(node, place_inside(name, place), mirror);
    }

private:
    Document& doc_;
    std::vector<PlacedParagraph>& out_;
};

}  // namespace

void collect_placed_paragraphs(Document& doc, Node parent, Place place,
                               std::vector<PlacedParagraph>& out)
{
    Walk(doc, out).children(parent, place, false);
}

void collect_paragraphs_beside_body_paragraphs(Document& doc, Node body,
                                               std::vector<PlacedParagraph>& out)
{
    Walk walk(doc, out);
    for (Node child = body.first(); child; child = child.next()) {
        if (child.is_element() && wml::local_name(child) != "p") {
            walk.element(child, Place::body, false);
        }
    }
}

}  // namespace vellumora::docx
