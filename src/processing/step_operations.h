#pragma once

#include "docx/document.h"
#include "docx/text/tracked_changes.h"
#include "model/step.h"
#include "model/step_types.h"
#include "processing/batch.h"
#include "processing/step_counts.h"

#include <functional>

namespace vellumora::processing {

// What a Step does to a document, made ready once for a whole run, counting
// what it changed; empty for a Step that leaves the document alone.
using Operation = std::function<StepCounts(docx::Document&, RunObserver&)>;

// What a Step of the type `info` does to a document, made ready once for a
// whole run; empty for a type that leaves the document alone. A Step with
// "track_changes": true writes its changes as revisions by `mark`. Throws
// when the Step cannot be made ready (a missing member, a malformed rule).
Operation prepare_operation(const model::StepTypeInfo& info, const model::Step& step,
                            const docx::RevisionMark& mark = {});

}  // namespace vellumora::processing
