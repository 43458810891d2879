#pragma once

#include <cstddef>
#include <vector>

namespace vellumora::processing {

// Each rule's part of what a rule step changed, in the rules' order.
using RuleCounts = std::vector<std::size_t>;

// What one Step changed in one document, counted by the operation itself as
// it works: paragraphs turned to body text, labels turned to text, runs and
// styles given the font, paragraphs given a heading level, replacements
// made or substrings styled.
struct StepCounts {
    std::size_t total = 0;
    // Rule steps only.
    RuleCounts per_rule;
};

inline StepCounts counts_of(RuleCounts per_rule)
{
    StepCounts counts;
    for (const std::size_t n : per_rule) {
        counts.total += n;
    }
    counts.per_rule = std::move(per_rule);
    return counts;
}

}  // namespace vellumora::processing
