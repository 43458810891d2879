#pragma once

#include "json/json_io.h"
#include "processing/batch.h"

#include <vector>

namespace vellumora::cli {

// The JSON report of a run, layout version 1: one object per document
// (input, output, status, error, what each step changed) and a summary with
// the totals and the elapsed time. Documents a stop kept from starting are
// left out.
json::Json run_report(const std::vector<processing::DocumentResult>& documents,
                      const processing::BatchSummary& summary, bool dry_run,
                      double elapsed_seconds);

}  // namespace vellumora::cli
