#pragma once

#include "docx/document.h"
#include "model/step.h"
#include "processing/batch.h"
#include "processing/step_counts.h"

#include <functional>
#include <string_view>

namespace vellumora::processing {

// What a Step does to a document, made ready once for a whole run, counting
// what it changed; empty for a Step that leaves the document alone.
using Operation = std::function<StepCounts(docx::Document&, RunObserver&)>;

// One row per step type, keyed by the type codes of the model's step type
// table: how a Step of that type is made ready, and what its count counts
// ("替换 12 处"). `prepare` throws when the Step cannot be made ready (a
// missing member, a malformed rule).
struct StepOperation {
    std::string_view type;
    Operation (*prepare)(const model::Step& step);
    std::string_view count_before;
    std::string_view count_after;
};

// nullptr for a type without a row.
const StepOperation* find_step_operation(std::string_view type);

}  // namespace vellumora::processing
