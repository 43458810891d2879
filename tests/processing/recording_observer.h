#pragma once

#include "processing/batch.h"

#include <string>
#include <vector>

namespace vellumora::testing {

// Keeps every log line as written and counts redraws.
class RecordingObserver : public processing::RunObserver {
public:
    void log(const std::string& message) override { lines.push_back(message); }
    void redraw() override { ++redraws; }

    std::vector<std::string> lines;
    int redraws = 0;
};

}  // namespace vellumora::testing
