#pragma once

#include "docx/document.h"
#include "processing/batch.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace vellumora::processing {

// Watches one document through its steps for a preview: the text of every
// body paragraph before, the substrings the steps style, and, after the
// steps, the paragraphs whose text or styling changed, at most
// preview_changes_limit of them. Log lines pass on to `observer`.
class PreviewChanges : public RunObserver {
public:
    PreviewChanges(docx::Document& doc, RunObserver& observer);
    void log(const std::string& message) override { observer_.log(message); }
    void redraw() override { observer_.redraw(); }
    void styled(const docx::Paragraph& paragraph, const std::string& text, std::size_t start,
                std::size_t end) override;

    // The changes, once the steps are done.
    std::vector<ParagraphChange> changes() const;

private:
    struct Styled {
        std::string text;  // the paragraph's text when styled
        std::vector<std::pair<std::size_t, std::size_t>> spans;
    };
    void find_body_positions();

    docx::Document& doc_;
    RunObserver& observer_;
    std::vector<std::string> before_;
    // Body paragraphs by their element, for their place in the body. An
    // edit that puts a paragraph back gives it a new element.
    std::unordered_map<docx::Node, std::size_t> positions_;
    // By place in the body: two paragraphs of equal text are still two.
    std::vector<Styled> styled_;
};

}  // namespace vellumora::processing
