#include "docx/text/paragraph_index.h"

#include "docx/xml/wml.h"
#include "platform/error.h"

#include <array>
#include <string_view>

namespace vellumora::docx {
namespace {

// What an element of WordprocessingML means for finding paragraphs.
enum class Holds {
    nothing,      // looked past without a look inside
    itself,       // a paragraph
    story_block,  // tables, their rows and cells, content controls, custom XML
    other,        // may hold paragraphs further down: a run holds a drawing,
                  // which holds a text box
};

struct ElementKind {
    std::string_view name;
    Holds holds;
    // The place of what stands inside, in the main story; body for none.
    Place place;
};

// The one table of the elements that lead to paragraphs, or away from them.
constexpr std::array<ElementKind, 19> element_kinds{{
    {"p", Holds::itself, Place::body},
    {"tbl", Holds::story_block, Place::table},
    {"tr", Holds::story_block, Place::body},
    {"tc", Holds::story_block, Place::body},
    {"sdt", Holds::story_block, Place::content_control},
    {"sdtContent", Holds::story_block, Place::body},
    {"customXml", Holds::story_block, Place::body},
    {"txbxContent", Holds::other, Place::text_box},
    {"pPr", Holds::nothing, Place::body},
    {"rPr", Holds::nothing, Place::body},
    {"t", Holds::nothing, Place::body},
    {"instrText", Holds::nothing, Place::body},
    {"delText", Holds::nothing, Place::body},
    {"tblPr", Holds::nothing, Place::body},
    {"tblGrid", Holds::nothing, Place::body},
    {"trPr", Holds::nothing, Place::body},
    {"tcPr", Holds::nothing, Place::body},
    {"sectPr", Holds::nothing, Place::body},
    {"sdtPr", Holds::nothing, Place::body},
}};

ElementKind kind_of(std::string_view local_name)
{
    for (const ElementKind& kind : element_kinds) {
        if (kind.name == local_name) {
            return kind;
        }
    }
    return {local_name, Holds::other, Place::body};
}

// How far a place names what stands inside it in the main story: the
// innermost text box, else table, else content control does.
int precedence(Place place)
{
    switch (place) {
        case Place::text_box:
            return 3;
        case Place::table:
            return 2;
        case Place::content_control:
            return 1;
        default:
            return 0;
    }
}

// The place of what stands inside an element of `kind` that stands in
// `place`; the other stories keep their own.
Place place_inside(const ElementKind& kind, Place place)
{
    const bool main_story = precedence(place) > 0 || place == Place::body;
    return main_story && precedence(kind.place) > precedence(place) ? kind.place : place;
}

// Separator notes hold the line above the notes, no text of the user's.
bool is_separator_note(Node element, std::string_view local_name)
{
    if (local_name != "footnote" && local_name != "endnote") {
        return false;
    }
    return wml::attribute(element, "type").value_or("normal") != "normal";
}

bool holds_text_box(Node element)
{
    for (Node child = element.first(); child; child = child.next()) {
        if (child.is_element() && (wml::is(child, "txbxContent") || holds_text_box(child))) {
            return true;
        }
    }
    return false;
}

// Whether `element` is the fallback of an alternative whose choice holds a
// text box: only then is the fallback's text box a second form of it.
bool repeats_text_box(Node element)
{
    if (wml::unqualified_name(element) != "Fallback") {
        return false;
    }
    for (Node sibling = element.parent().first(); sibling; sibling = sibling.next()) {
        if (sibling.is_element() && wml::unqualified_name(sibling) == "Choice" &&
            holds_text_box(sibling)) {
            return true;
        }
    }
    return false;
}

constexpr std::size_t place_count = static_cast<std::size_t>(Place::comment) + 1;
using PlaceNumbers = std::array<std::size_t, place_count>;

// How an element was reached from its story's root: as a child of the body,
// through tables and content controls alone, or otherwise.
enum class Reach { body, story, elsewhere };

// One walk through a story, numbering its paragraphs by place.
class Walk {
public:
    struct Found {
        PlacedParagraph placed;
        Reach reach;
    };

    Walk(Document& doc, PlaceNumbers& numbers, bool into_paragraphs)
        : doc_(doc), numbers_(numbers), into_paragraphs_(into_paragraphs)
    {
    }

    // `place` is the story's own (body for the main story).
    void children(Node parent, Place place, bool mirror, Reach reach)
    {
        for (Node child = parent.first(); child; child = child.next()) {
            if (child.is_element()) {
                element(child, place, mirror, reach);
            }
        }
    }

    std::vector<Found> found;

private:
    void element(Node node, Place place, bool mirror, Reach reach)
    {
        const std::string_view name = wml::local_name(node);
        if (name.empty()) {
            // Drawing, VML and markup-compatibility elements lead to text
            // boxes; the fallback of an alternative repeats its choice's.
            children(node, place, mirror || repeats_text_box(node), Reach::elsewhere);
            return;
        }
        const ElementKind kind = kind_of(name);
        if (kind.holds == Holds::nothing || is_separator_note(node, name)) {
            return;
        }
        if (kind.holds == Holds::itself) {
            // Only a text box puts a paragraph inside another.
            if (into_paragraphs_) {
                children(node, place, mirror, Reach::elsewhere);
            }
            const std::size_t number = mirror ? 0 : ++numbers_[static_cast<std::size_t>(place)];
            found.push_back({{Paragraph(doc_, node), place, mirror, number}, reach});
            return;
        }
        const bool block = kind.holds == Holds::story_block && reach != Reach::elsewhere;
        children(node, place_inside(kind, place), mirror, block ? Reach::story : Reach::elsewhere);
    }

    Document& doc_;
    PlaceNumbers& numbers_;
    bool into_paragraphs_;
};

}  // namespace

ParagraphIndex& Document::paragraphs()
{
    IndexSlot& slot = index_slot();
    if (!slot) {
        slot.reset(new ParagraphIndex(*this));
    }
    return *slot;
}

void Document::IndexDeleter::operator()(ParagraphIndex* index) const { delete index; }

std::vector<Paragraph> ParagraphIndex::main_paragraphs(bool Entry::*where)
{
    index_main_story();
    std::vector<Paragraph> paragraphs;
    for (const Entry& entry : *main_) {
        if (entry.*where) {
            paragraphs.push_back(entry.placed.paragraph);
        }
    }
    return paragraphs;
}

std::vector<Paragraph> ParagraphIndex::body() { return main_paragraphs(&Entry::in_body); }

std::vector<Paragraph> ParagraphIndex::main_story() { return main_paragraphs(&Entry::in_story); }

void ParagraphIndex::index_all(Document::Unreadable unreadable)
{
    index_main_story();
    index_other_stories();
    if (unreadable == Document::Unreadable::fail && unreadable_) {
        throw Error(*unreadable_);
    }
}

std::vector<PlacedParagraph> ParagraphIndex::all(Document::Unreadable unreadable)
{
    index_all(unreadable);
    std::vector<PlacedParagraph> paragraphs;
    paragraphs.reserve(main_->size() + others_->size());
    for (const Entry& entry : *main_) {
        paragraphs.push_back(entry.placed);
    }
    paragraphs.insert(paragraphs.end(), others_->begin(), others_->end());
    return paragraphs;
}

std::vector<ParagraphIndex::Marked> ParagraphIndex::all_marking_body(
    Document::Unreadable unreadable)
{
    index_all(unreadable);
    std::vector<Marked> paragraphs;
    paragraphs.reserve(main_->size() + others_->size());
    for (const Entry& entry : *main_) {
        paragraphs.push_back({entry.placed, entry.in_body});
    }
    for (const PlacedParagraph& placed : *others_) {
        paragraphs.push_back({placed, false});
    }
    return paragraphs;
}

void ParagraphIndex::forget()
{
    main_.reset();
    others_.reset();
}

void ParagraphIndex::index_main_story()
{
    if (main_) {
        return;
    }
    main_.emplace();
    const Node body = doc_.body();
    if (!body) {
        return;
    }
    PlaceNumbers numbers{};
    Walk walk(doc_, numbers, doc_.main_holds_text_box());
    walk.children(body, Place::body, false, Reach::body);
    ++walks_;
    main_->reserve(walk.found.size());
    for (const Walk::Found& found : walk.found) {
        main_->push_back(
            {found.placed, found.reach == Reach::body, found.reach != Reach::elsewhere});
    }
}

void ParagraphIndex::index_other_stories()
{
    if (others_) {
        return;
    }
    others_.emplace();
    PlaceNumbers numbers{};
    for (const Document::StoryRoot& story : doc_.other_stories()) {
        if (!story.root) {
            if (!unreadable_) {
                unreadable_ = *story.error;
            }
            continue;
        }
        Walk walk(doc_, numbers, true);
        walk.children(story.root, story.place, false, Reach::elsewhere);
        ++walks_;
        for (const Walk::Found& found : walk.found) {
            others_->push_back(found.placed);
        }
    }
}

namespace {

void collect_runs(Node parent, std::vector<Run>& out)
{
    for (Node child = parent.first(); child; child = child.next()) {
        const std::string_view name = wml::local_name(child);
        if (name == "r") {
            out.emplace_back(child);
            // A phonetic guide holds its guide and base text in runs of
            // their own inside the run.
            for (Node inner = child.first(); inner; inner = inner.next()) {
                if (wml::local_name(inner) == "ruby") {
                    collect_runs(inner, out);
                }
            }
        } else if (!name.empty() && kind_of(name).holds != Holds::nothing) {
            collect_runs(child, out);
        }
    }
}

}  // namespace

std::vector<Run> runs_at_any_depth(const Paragraph& paragraph)
{
    std::vector<Run> runs;
    collect_runs(paragraph.node(), runs);
    return runs;
}

}  // namespace vellumora::docx
