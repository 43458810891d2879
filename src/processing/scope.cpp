/*
 * Decides how far a step reaches and hands it the paragraphs there, each with its place and
 * number. scope_of() turns the step's member into a Scope, and visit_in_scope() walks the document
 * with it, through paragraphs_in_scope() unless a body-only step has an observer. In that case one
 * pass both works on the body and asks the visitor about paragraphs outside it, so that the log
 * can say what was left out.
 */
#include "processing/scope.h"

#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "platform/error.h"
#include "processing/in_place_edit.h"

#include <array>
#include <utility>

namespace vellumora::processing {
namespace {

// The places outside the body in the order the count line names them.
constexpr std::array<std::pair<docx::Place, std::string_view>, 6> place_names{{
    {docx::Place::table, "表格"},
    {docx::Place::header_footer, "页眉页脚"},
    {docx::Place::note, "脚注尾注"},
    {docx::Place::comment, "批注"},
    {docx::Place::text_box, "文本框"},
    {docx::Place::content_control, "内容控件"},
}};

std::string_view name_of(docx::Place place)
{
    for (const auto& [named, name] : place_names) {
        if (named == place) {
            return name;
        }
    }
    // The body has no entry, and the empty name tells paragraph_label() to leave the place out.
    return {};
}

// Index into the counts of visit_in_scope(), which have seven slots, so the values of docx::Place
// must stay below 7.
std::size_t at(docx::Place place) { return static_cast<std::size_t>(place); }

}  // namespace

Scope scope_of(const model::Step& step)
{
    const model::Json* scope = step.member("scope");
    if (scope == nullptr) {
        return Scope::body;
    }
    // Absence was settled above, so a member that does not reach the whole document is an unknown
    // value, not a request for the body.
    if (!step.reaches_whole_document()) {
        throw Error("步骤的成员 \"scope\" 只能是 \"all\": " + scope->dump());
    }
    return Scope::whole_document;
}

std::vector<ScopedParagraph> paragraphs_in_scope(docx::Document& doc, Scope scope)
{
    std::vector<ScopedParagraph> scoped;
    if (scope == Scope::body) {
        std::size_t number = 0;
        for (docx::Paragraph& paragraph : doc.paragraphs().body()) {
            scoped.push_back({paragraph, docx::Place::body, ++number, false, false});
        }
        return scoped;
    }
    for (const docx::PlacedParagraph& placed :
         doc.paragraphs().all(docx::Document::Unreadable::fail)) {
        scoped.push_back({placed.paragraph, placed.place, placed.number, placed.mirror, false});
    }
    return scoped;
}

std::string paragraph_label(const ScopedParagraph& paragraph, std::string_view text)
{
    const std::string_view place = name_of(paragraph.place);
    const std::string label = paragraph_label(paragraph.number, text);
    return place.empty() ? label : std::string(place) + "中" + label;
}

std::string reading_text(const docx::Paragraph& paragraph)
{
    return docx::VisibleText(paragraph).text();
}

void visit_in_scope(docx::Document& doc, Scope scope, RunObserver* observer,
                    const std::function<bool(const ScopedParagraph&)>& visit)
{
    if (scope == Scope::whole_document || observer == nullptr) {
        // The visitor's answer matters only for paragraphs left alone, so it is dropped here.
        for (const ScopedParagraph& scoped : paragraphs_in_scope(doc, scope)) {
            visit(scoped);
        }
        return;
    }
    std::array<std::size_t, place_names.size() + 1> counts{};
    bool any = false;
    std::size_t number = 0;
    for (const auto& [placed, in_body] :
         doc.paragraphs().all_marking_body(docx::Document::Unreadable::skip)) {
        // Only paragraphs marked as in the body raise `number`, so those of a table between them
        // leave no gap. The other branch tests place and mirror before it calls the visitor, which
        // therefore gets no mirrors here.
        if (in_body) {
            visit({placed.paragraph, docx::Place::body, ++number, false, false});
        } else if (placed.place != docx::Place::body && !placed.mirror &&
                   visit({placed.paragraph, placed.place, placed.number, false, true})) {
            ++counts[at(placed.place)];
            any = true;
        }
    }
    if (!any) {
        return;
    }
    std::string line = "  -> 未处理正文以外的段落: ";
    bool first = true;
    for (const auto& [place, name] : place_names) {
        if (counts[at(place)] != 0) {
            line += (first ? "" : ", ") + std::string(name) + " " +
                    std::to_string(counts[at(place)]);
            first = false;
        }
    }
    observer->log(line);
}

}  // namespace vellumora::processing
