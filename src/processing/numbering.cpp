#include "docx/numbering.h"
#include "processing/paragraph_steps.h"

namespace vellumora::processing {

void remove_automatic_numbering(docx::Document& doc)
{
    std::optional<docx::Numbering> numbering = docx::Numbering::of(doc);
    if (!numbering) {
        return;
    }
    for (docx::Paragraph& paragraph : doc.story_paragraphs()) {
        if (auto label = numbering->next_label(paragraph)) {
            docx::write_label_as_text(paragraph, *label);
        }
    }
}

}  // namespace vellumora::processing
