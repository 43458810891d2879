#pragma once

#include "docx/package/memory_budget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vellumora::cli {

struct RunOptions {
    std::string steps_file;
    std::string history_name;
    std::string preset_name;
    std::string output_folder;
    // Documents side by side; 0 until chosen, then one per core within the
    // memory limit.
    int jobs = 0;
    // Bytes that the documents in progress together may take.
    std::uint64_t memory_limit = docx::MemoryBudget::default_limit;
    std::vector<std::string> documents;
    // Read for more documents, one path a line; "-" is standard input.
    std::string files_from;
    // Everything but writing the outputs.
    bool dry_run = false;
    // A folder argument stands for its sub-folders' documents too.
    bool recursive = false;
    // Who the tracked changes written by the steps are by.
    std::string author = "Vellumora";
    // Where the JSON report goes; "-" is standard output.
    std::string report_file;
    bool help = false;
};

extern const char* const run_usage;

// Throws vellumora::Error with a readable message for a usage error. The
// documents of --files-from are read and folders listed here too, so that a
// list or folder that cannot be read is a usage error.
RunOptions parse_run_options(const std::vector<std::string>& args);

}  // namespace vellumora::cli
