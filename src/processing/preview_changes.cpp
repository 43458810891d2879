#include "processing/preview_changes.h"

#include "docx/text/paragraph_index.h"
#include "processing/scope.h"

#include <algorithm>

namespace vellumora::processing {
namespace {

std::vector<std::string> body_texts(docx::Document& doc)
{
    std::vector<std::string> texts;
    for (const docx::Paragraph& paragraph : doc.paragraphs().body()) {
        texts.push_back(reading_text(paragraph));
    }
    return texts;
}

// Where two texts differ: the span of `after` between their common start and
// their common end, kept on whole UTF-8 characters.
std::pair<std::size_t, std::size_t> changed_span(const std::string& before, const std::string& after)
{
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::size_t start = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (start < shorter && before[start] == after[start]) {
        ++start;
    }
    while (start > 0 && start < after.size() && continuation(after[start])) {
        --start;
    }
    std::size_t tail = 0;
    while (tail < shorter - start && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    std::size_t end = after.size() - tail;
    while (end < after.size() && continuation(after[end])) {
        ++end;
    }
    return {start, end};
}

// The paragraphs before and after the steps, paired by their place: most
// steps neither add nor remove paragraphs, so the n-th before is the n-th
// after. Resolving revisions may join paragraphs; then the two lists are
// paired again where they agree once more, looking a few paragraphs ahead,
// and a paragraph left over pairs with none (npos).
std::vector<std::pair<std::size_t, std::size_t>> paired_paragraphs(
    const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    constexpr std::size_t none = std::string::npos;
    constexpr std::size_t ahead = 8;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < before.size() || j < after.size()) {
        if (before.size() == after.size() || (i < before.size() && j < after.size() &&
                                              before[i] == after[j])) {
            pairs.emplace_back(i++, j++);
            continue;
        }
        std::size_t next_i = before.size();
        std::size_t next_j = after.size();
        for (std::size_t k = i; k < std::min(before.size(), i + ahead); ++k) {
            for (std::size_t l = j; l < std::min(after.size(), j + ahead); ++l) {
                if (before[k] == after[l] && k - i + l - j < next_i - i + next_j - j) {
                    next_i = k;
                    next_j = l;
                }
            }
        }
        for (; i < next_i || j < next_j; ++i, ++j) {
            pairs.emplace_back(i < next_i ? i : none, j < next_j ? j : none);
        }
        i = next_i;
        j = next_j;
    }
    return pairs;
}

}  // namespace

PreviewChanges::PreviewChanges(docx::Document& doc, RunObserver& observer)
    : doc_(doc), observer_(observer), before_(body_texts(doc)), styled_(before_.size())
{
    find_body_positions();
}

void PreviewChanges::find_body_positions()
{
    positions_.clear();
    std::size_t position = 0;
    for (const docx::Paragraph& paragraph : doc_.paragraphs().body()) {
        positions_.emplace(paragraph.node(), position++);
    }
}

void PreviewChanges::styled(const docx::Paragraph& paragraph, const std::string& text,
                            std::size_t start, std::size_t end)
{
    auto found = positions_.find(paragraph.node());
    if (found == positions_.end()) {
        find_body_positions();
        found = positions_.find(paragraph.node());
    }
    if (found == positions_.end() || found->second >= styled_.size()) {
        return;
    }
    Styled& marks = styled_[found->second];
    if (marks.text != text) {
        // Restyled after its text changed: the earlier offsets no longer hold.
        marks = {text, {}};
    }
    marks.spans.push_back({start, end});
}

std::vector<ParagraphChange> PreviewChanges::changes() const
{
    const std::vector<std::string> after = body_texts(doc_);
    std::vector<ParagraphChange> changes;
    const auto add = [&](std::string before, std::size_t at) {
        ParagraphChange change{std::move(before), at < after.size() ? after[at] : "", {}, {}};
        if (change.before != change.after) {
            const auto span = changed_span(change.before, change.after);
            if (span.first < span.second) {
                change.replaced.push_back(span);
            }
        }
        // Offsets into a text a later step changed would mark the wrong
        // characters.
        if (at < after.size() && at < styled_.size() && styled_[at].text == after[at]) {
            change.styled = styled_[at].spans;
        }
        if (change.before != change.after || !change.styled.empty()) {
            std::ranges::sort(change.styled);
            changes.push_back(std::move(change));
        }
        return changes.size() < preview_changes_limit;
    };
    for (const auto& [from, to] : paired_paragraphs(before_, after)) {
        if (!add(from < before_.size() ? before_[from] : "", to)) {
            break;
        }
    }
    return changes;
}

}  // namespace vellumora::processing
