/*
 * Takes one document through a run in two layers. The inner one opens the document, applies the
 * steps, settles the output path and saves, letting exceptions out. The outer one logs the start
 * and the outcome and turns an exception into a failed result. Both fill the same DocumentResult,
 * so what was recorded before a failure is kept unless cleared.
 */
#include "processing/batch.h"

#include "docx/document.h"
#include "docx/package/memory_budget.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/utf8.h"
#include "processing/output_guard.h"
#include "processing/output_name.h"
#include "processing/prepared_steps.h"
#include "processing/preview_changes.h"
#include "processing/run_lines.h"

#include <filesystem>

namespace vellumora::processing {

std::string document_file_name(const std::string& path)
{
    // Never throws: a path that is not UTF-8 still needs a name for the line
    // that says it failed.
    return platform::path_to_utf8(
        platform::path_from_utf8(platform::replace_invalid_utf8(path)).filename());
}

void process_single_file(const std::string& path, const PreparedSteps& steps,
                         const std::string& output_folder, const OutputGuard& guard,
                         docx::MemoryBudget& memory, RunObserver& observer, RunMode mode,
                         DocumentResult& result)
{
    const std::filesystem::path input = platform::path_from_utf8(path);
    docx::Document doc =
        docx::Document::open(input, memory,
                             steps.changes_documents() ? docx::Document::Contents::parsed
                                                       : docx::Document::Contents::stored);
    if (mode == RunMode::preview) {
        // Stands in for the observer while the steps run. The changes are taken over only after
        // they all finish, so a step that throws leaves `result.changes` as it was.
        PreviewChanges preview(doc, observer);
        steps.apply(doc, preview, result.steps);
        result.changes = preview.changes();
    } else {
        steps.apply(doc, observer, result.steps);
    }

    const std::string output_name = steps.output_name(document_file_name(path), observer);
    // This check and the guard run in every mode, so a dry run or preview also fails on an output
    // they refuse, and both come before anything is saved.
    check_output_name(output_name);
    const std::filesystem::path output =
        platform::path_from_utf8(output_folder) / platform::path_from_utf8(output_name);
    guard.check(input, output);
    result.output = platform::path_to_utf8(output);
    if (mode == RunMode::write) {
        doc.save(output);
    }
}

DocumentResult run_document(const std::string& path, const PreparedSteps& steps,
                            const std::string& output_folder, const OutputGuard& guard,
                            docx::MemoryBudget& memory, RunObserver& observer, RunMode mode)
{
    // Worked out before the try block because the failure line needs it too.
    const std::string file = document_file_name(path);
    DocumentResult result;
    result.input = path;
    try {
        observer.log(document_started_line(file));
        process_single_file(path, steps, output_folder, guard, memory, observer, mode, result);
        observer.log(document_succeeded_line(file));
        // Set last, so an exception from any call above leaves it false.
        result.succeeded = true;
    } catch (const std::exception& e) {
        observer.log(document_failed_line(file, e.what()));
        result.error = e.what();
        // Saving can fail after the path was recorded; a failed document must not name an output.
        result.output.clear();
    }
    observer.redraw();
    return result;
}

}  // namespace vellumora::processing
