/*
 * Turns automatic numbering into plain text in three passes over the main story: work out the
 * labels, write them, then freeze the references to numbered paragraphs. The second pass gathers
 * the bookmarks of the paragraphs it writes to, and the last pass needs that complete set.
 */
#include "docx/numbering/numbering.h"
#include "docx/numbering/number_references.h"
#include "docx/text/paragraph_index.h"
#include "processing/paragraph_steps.h"

namespace vellumora::processing {

std::size_t remove_automatic_numbering(docx::Document& doc)
{
    std::optional<docx::Numbering> numbering = docx::Numbering::of(doc);
    if (!numbering) {
        return 0;
    }
    // Every label is worked out before any is written, since an item's
    // spacing depends on its neighbours.
    std::vector<docx::Paragraph> paragraphs = doc.paragraphs().main_story();
    std::vector<std::optional<docx::NumberingLabel>> labels;
    labels.reserve(paragraphs.size());
    for (const docx::Paragraph& paragraph : paragraphs) {
        // Paragraphs without a label get an empty entry, which keeps labels and paragraphs on the
        // same indexes.
        labels.push_back(numbering->next_label(paragraph));
    }
    const auto item_of = [&](std::size_t index, long long list) {
        // The bounds check serves the last paragraph, whose next index is past the end.
        return index < labels.size() && labels[index] && labels[index]->list == list;
    };
    std::unordered_set<std::string> numbered_bookmarks;
    std::size_t written = 0;
    for (std::size_t index = 0; index < paragraphs.size(); ++index) {
        if (auto& label = labels[index]) {
            // Without the test for 0, index - 1 would wrap round on the first paragraph.
            label->follows_item = index > 0 && item_of(index - 1, label->list);
            label->precedes_item = item_of(index + 1, label->list);
            docx::write_label_as_text(paragraphs[index], *label);
            docx::collect_bookmarks(paragraphs[index], numbered_bookmarks);
            ++written;
        }
    }
    docx::freeze_number_references(paragraphs, numbered_bookmarks);
    return written;
}

}  // namespace vellumora::processing
