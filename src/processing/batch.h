#pragma once

#include "processing/step_counts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vellumora::docx {
class MemoryBudget;
class Paragraph;
}

namespace vellumora::processing {

class OutputGuard;
class PreparedSteps;

// A run writes its outputs; a dry run does everything else; a preview also
// keeps, per document, the paragraphs its steps changed.
enum class RunMode { write, dry_run, preview };

// The most changed paragraphs a preview keeps per document.
inline constexpr std::size_t preview_changes_limit = 300;

// A body paragraph as the steps left it: its text before and after, and the
// byte ranges of `after` whose text changed and those that were styled.
struct ParagraphChange {
    std::string before;
    std::string after;
    std::vector<std::pair<std::size_t, std::size_t>> replaced;
    std::vector<std::pair<std::size_t, std::size_t>> styled;
};

// One Step as it ran on one document.
struct StepResult {
    std::string type;
    std::string label;
    // Absent for a Step that leaves the document alone (file-name rules).
    std::optional<StepCounts> counts;
};

// What became of one document of a run.
struct DocumentResult {
    std::string input;
    // Where the output went, or would go in a run that writes nothing; empty
    // when the document failed before it was named.
    std::string output;
    bool succeeded = false;
    std::string error;
    // The Steps that ran, up to the one that failed.
    std::vector<StepResult> steps;
    // In a preview, the first changed paragraphs of the body.
    std::vector<ParagraphChange> changes;
};

// How a run reports progress. The desktop program passes everything on to its
// window; the command line prints.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void log(const std::string& message) = 0;
    virtual void redraw() = 0;
    // `done` documents of `total` are logged; `file` (the name alone) is the
    // next in order, empty once all are done.
    virtual void progress(std::size_t /*done*/, std::size_t /*total*/,
                          const std::string& /*file*/)
    {
    }
    // After the document's lines, in document order.
    virtual void document_done(const DocumentResult& /*result*/) {}
    // A substring a step styled without changing the text in a paragraph
    // standing in the body, as byte offsets into `text`, the paragraph's
    // text as the step read it.
    virtual void styled(const docx::Paragraph& /*paragraph*/, const std::string& /*text*/,
                        std::size_t /*start*/, std::size_t /*end*/)
    {
    }
};

// One document: open, apply every Step of the list made ready for the run in
// order, name, save into `output_folder` unless `mode` says otherwise.
// `result` receives each Step's counts and the output's path once known.
// Throws vellumora::Error; nothing is saved then. The output is refused when
// it would land outside `output_folder` or replace an input of the run
// (`guard`); the document's XML trees take their share of `memory`.
void process_single_file(const std::string& path, const PreparedSteps& steps,
                         const std::string& output_folder, const OutputGuard& guard,
                         docx::MemoryBudget& memory, RunObserver& observer, RunMode mode,
                         DocumentResult& result);

struct BatchSummary {
    int succeeded = 0;
    int failed = 0;
    // Documents a stop kept from starting.
    int not_started = 0;
};

// The name a document goes by in the log: its file name alone, bytes that are
// not UTF-8 shown as U+FFFD.
std::string document_file_name(const std::string& path);

// One document of the loop: "开始处理文件: {file}", the document's lines,
// then "{file} 处理成功" or the error line, and a redraw.
DocumentResult run_document(const std::string& path, const PreparedSteps& steps,
                            const std::string& output_folder, const OutputGuard& guard,
                            docx::MemoryBudget& memory, RunObserver& observer,
                            RunMode mode = RunMode::write);

}  // namespace vellumora::processing
