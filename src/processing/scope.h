#pragma once

#include "docx/document.h"
#include "model/step.h"
#include "processing/batch.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::processing {

// How far a step that works on paragraph text reaches: the paragraphs that
// stand directly in the body, or every paragraph of the document.
enum class Scope { body, whole_document };

// The body without a "scope" member, the whole document for "all"; throws
// for any other value, which a later program may have meant otherwise.
Scope scope_of(const model::Step& step);

// A paragraph a step works on, numbered from 1 among those of its place.
struct ScopedParagraph {
    docx::Paragraph paragraph;
    docx::Place place;
    std::size_t number;
    bool mirror;  // see docx::PlacedParagraph
    // Outside the body, for a step on the body alone: the step only says
    // whether it would have changed the paragraph, and changes nothing.
    bool left_alone;
};

// The body's paragraphs, or all of the document's (docx::ParagraphIndex::
// all); a part of another story that cannot be read fails then.
std::vector<ScopedParagraph> paragraphs_in_scope(docx::Document& doc, Scope scope);

// Gives `visit` the paragraphs of paragraphs_in_scope() in one pass over the
// document's paragraphs. Working on the body alone with an `observer`, the
// pass also gives it every paragraph outside the body but the mirrors, left
// alone, for which `visit` returns whether the step would have changed it;
// then it logs the count by place, "  -> 未处理正文以外的段落: 表格 12, 页眉页脚
// 2", unless there are none. Parts that cannot be read are not counted.
void visit_in_scope(docx::Document& doc, Scope scope, RunObserver* observer,
                    const std::function<bool(const ScopedParagraph&)>& visit);

// "第 3 段「…」" for a body paragraph, "表格中第 3 段「…」" and the like for
// the others.
std::string paragraph_label(const ScopedParagraph& paragraph, std::string_view text);

// The text the text steps read in a paragraph.
std::string reading_text(const docx::Paragraph& paragraph);

// What editing a mirrored paragraph reports has been reported already.
class MutedObserver : public RunObserver {
public:
    void log(const std::string&) override {}
    void redraw() override {}
};

}  // namespace vellumora::processing
