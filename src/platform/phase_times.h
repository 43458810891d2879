#pragma once

#include <chrono>
#include <string>

namespace vellumora::platform {

// Where a run spends its time, phase by phase, summed over every thread.
// Kept only when the environment variable VELLUMORA_PHASE_TIMES is set (the
// benchmark sets it); otherwise a timer costs one test of a flag.
enum class Phase { read, parse, steps, write, deflate };

// Adds the time of its scope to its phase, less the time of the timers
// opened within it on the same thread: deflating while writing counts as
// deflating alone.
class PhaseTimer {
public:
    explicit PhaseTimer(Phase phase);
    ~PhaseTimer();
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

private:
    Phase phase_;
    bool kept_;
    std::chrono::steady_clock::time_point start_;
    PhaseTimer* outer_ = nullptr;
};

// "阶段用时 read 0.120 s parse …" with the seconds of each phase, or empty
// when times are not kept.
std::string phase_times_line();

}  // namespace vellumora::platform
