#pragma once

#include "docx/document.h"
#include "model/step.h"
#include "model/step_types.h"
#include "processing/batch.h"
#include "processing/filename_rules.h"
#include "processing/step_operations.h"

#include <string>
#include <vector>

namespace vellumora::processing {

// A step list made ready once for a whole run: patterns compiled, rule
// records checked. It is only read afterwards, so documents processed in
// parallel share it. A Step that cannot be made ready (a missing member, a
// malformed rule, an invalid heading pattern) keeps its error, which fails
// each document when that Step is reached, as running it directly would.
class PreparedSteps {
public:
    // Steps that write tracked changes write them by `mark`'s author, at
    // its time or, without one, at the time the run is made ready.
    explicit PreparedSteps(const std::vector<model::Step>& steps, docx::RevisionMark mark = {});

    // Every Step in order, each followed by "  -> 步骤 {n} ({label}) 完成" with
    // what it changed, and a redraw; `results` receives each Step that ran.
    // Throws at the first Step that fails.
    void apply(docx::Document& doc, RunObserver& observer,
               std::vector<StepResult>& results) const;

    // False when every Step leaves the documents alone (file-name rules
    // only), so that they need not be parsed.
    bool changes_documents() const;

    // The output name for a document's file name: the rules of the first
    // Step that renames the output applied to the stem, or stem + "_processed".
    std::string output_name(const std::string& file_name, RunObserver& observer) const;

private:
    struct Prepared {
        std::string type;
        std::string label;
        Operation operation;  // empty for steps that leave the document alone
        const model::StepTypeInfo* info = nullptr;  // none for an unknown type
    };
    std::vector<Prepared> steps_;
    bool has_filename_step_ = false;
    std::vector<FilenameRule> filename_rules_;
    // Fails naming after the rules before the faulty record have run.
    std::string filename_error_;
};

}  // namespace vellumora::processing
