#pragma once

#include "docx/memory_budget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vellumora::cli {

struct RunOptions {
    std::string steps_file;
    std::string history_name;
    std::string output_folder;
    // Documents side by side; 0 until chosen, then one per core within the
    // memory limit.
    int jobs = 0;
    // Bytes that the documents in progress together may take.
    std::uint64_t memory_limit = docx::MemoryBudget::default_limit;
    std::vector<std::string> documents;
    bool help = false;
};

extern const char* const run_usage;

// Throws vellumora::Error with a readable message for a usage error.
RunOptions parse_run_options(const std::vector<std::string>& args);

}  // namespace vellumora::cli
