#pragma once

#include "docx/document.h"
#include "processing/batch.h"

#include <string>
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
    void styled(const std::string& paragraph_text, std::size_t start, std::size_t end) override;

    // The changes, once the steps are done.
    std::vector<ParagraphChange> changes() const;

private:
    docx::Document& doc_;
    RunObserver& observer_;
    std::vector<std::string> before_;
    // Styled substrings, by the text of their paragraph.
    std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> styled_;
};

}  // namespace vellumora::processing
