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
};

// The body's paragraphs, or all of the document's (docx::ParagraphIndex::
// all); a part of another story that cannot be read fails then.
std::vector<ScopedParagraph> paragraphs_in_scope(docx::Document& doc, Scope scope);

// "第 3 段「…」" for a body paragraph, "表格中第 3 段「…」" and the like for
// the others.
std::string paragraph_label(const ScopedParagraph& paragraph, std::string_view text);

// The text the text steps read in a paragraph.
std::string reading_text(const docx::Paragraph& paragraph);

// For a step that worked on the body alone: "  -> 未处理正文以外的段落: 表格 12,
// 页眉页脚 2", counting by place the paragraphs outside the body that
// `would_change` says the step would have changed; nothing when there are
// none. Parts that cannot be read are not counted.
void report_paragraphs_left_alone(docx::Document& doc,
                                  const std::function<bool(const docx::Paragraph&)>& would_change,
                                  RunObserver& observer);

// What editing a mirrored paragraph reports has been reported already.
class MutedObserver : public RunObserver {
public:
    void log(const std::string&) override {}
    void redraw() override {}
};

}  // namespace vellumora::processing
