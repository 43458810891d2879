/*
 * Adds up the byte lengths of the leading runs until they meet the label's length: for a length of
 * 3, runs of 2 and 1 bytes give 2, while runs of 2 and 4 overshoot and give 0.
 */
#include "processing/list_label.h"

namespace vellumora::processing {

std::size_t label_run_count(const docx::Paragraph& paragraph, const std::vector<docx::Run>& runs)
{
    const std::size_t label = paragraph.label_length();
    std::size_t held = 0;
    for (std::size_t count = 0; label > 0 && count < runs.size(); ++count) {
        held += runs[count].text().size();
        if (held == label) {
            return count + 1;
        }
        if (held > label) {
            break;
        }
    }
    return 0;
}

}  // namespace vellumora::processing
