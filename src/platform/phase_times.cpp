/*
 * Timers open on a thread form a stack linked through `outer_`, with `innermost` at its top.
 * Opening one books the outer timer's time so far, and closing it restarts the outer clock. All
 * threads add nanoseconds to the same atomic totals, which are printed as seconds.
 */
#include "platform/phase_times.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vellumora::platform {
namespace {

// In the order of the Phase enumerators, whose values index the totals.
constexpr std::array phase_names{"read", "parse", "steps", "write", "deflate"};

std::array<std::atomic<std::int64_t>, phase_names.size()> totals{};

bool times_kept()
{
    static const bool kept = std::getenv("VELLUMORA_PHASE_TIMES") != nullptr;
    return kept;
}

// The innermost timer open on this thread. A plain pointer: a thread_local
// with a destructor breaks under mingw's emulated TLS.
thread_local PhaseTimer* innermost = nullptr;

}  // namespace

PhaseTimer::PhaseTimer(Phase phase) : phase_(phase), kept_(times_kept())
{
    if (!kept_) {
        return;
    }
    start_ = std::chrono::steady_clock::now();
    outer_ = innermost;
    if (outer_ != nullptr) {
        // If write opens at 0 s, deflate runs from 2 to 5 and write closes at 6, write gets 2 + 1
        // and deflate 3.
        totals[static_cast<std::size_t>(outer_->phase_)] +=
            std::chrono::nanoseconds(start_ - outer_->start_).count();
    }
    innermost = this;
}

PhaseTimer::~PhaseTimer()
{
    if (!kept_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    totals[static_cast<std::size_t>(phase_)] += std::chrono::nanoseconds(now - start_).count();
    // Correct only if timers close in reverse order of opening, on the thread that opened them, as
    // scoped objects do.
    innermost = outer_;
    if (outer_ != nullptr) {
        outer_->start_ = now;
    }
}

std::string phase_times_line()
{
    if (!times_kept()) {
        return {};
    }
    std::string line = "阶段用时";
    for (std::size_t i = 0; i < phase_names.size(); ++i) {
        char part[64];
        std::snprintf(part, sizeof part, " %s %.3f s", phase_names[i], totals[i].load() / 1e9);
        line += part;
    }
    return line;
}

}  // namespace vellumora::platform
