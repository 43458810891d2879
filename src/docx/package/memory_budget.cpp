/*
 * Keeps a count of promised bytes against one limit and allocates nothing itself. reserve() and
 * try_grow() raise the count under the mutex; a Reservation gives its share back through
 * release(), which wakes the waiters.
 */
#include "docx/package/memory_budget.h"

#include "platform/error.h"

#include <string>
#include <utility>

namespace vellumora::docx {
namespace {

std::string megabytes(std::uint64_t bytes)
{
    // Rounds up: 1 byte reads as 1 MB, 1048577 bytes as 2 MB.
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

}  // namespace

MemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0))
{
}

MemoryBudget::Reservation& MemoryBudget::Reservation::operator=(Reservation&& other) noexcept
{
    if (this != &other) {
        if (budget_ != nullptr) {
            // The old share goes back first; overwritten unreleased, it would stay counted.
            budget_->release(bytes_);
        }
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

MemoryBudget::Reservation::~Reservation()
{
    if (budget_ != nullptr) {
        budget_->release(bytes_);
    }
}

void MemoryBudget::check_limit(std::uint64_t bytes) const
{
    if (bytes > limit_) {
        throw Error("文档过大，无法处理: 约需 " + megabytes(bytes) + " 内存，超过上限 " +
                    megabytes(limit_));
    }
}

bool MemoryBudget::try_grow(Reservation& reservation, std::uint64_t bytes)
{
    check_limit(bytes);
    if (bytes <= reservation.bytes_) {
        return true;
    }
    const std::lock_guard lock(mutex_);
    const std::uint64_t more = bytes - reservation.bytes_;
    // With limit 100, 70 in use and growth from 20 to 40, `more` is 20 and 90 fits.
    if (in_use_ + more > limit_) {
        return false;
    }
    in_use_ += more;
    // A default-constructed reservation gets its owner here, without which its destructor would
    // release nothing.
    reservation.budget_ = this;
    reservation.bytes_ = bytes;
    return true;
}

void MemoryBudget::shrink(Reservation& reservation, std::uint64_t bytes)
{
    if (bytes >= reservation.bytes_ || reservation.budget_ != this) {
        return;
    }
    release(reservation.bytes_ - bytes);
    reservation.bytes_ = bytes;
}

MemoryBudget::Reservation MemoryBudget::reserve(std::uint64_t bytes)
{
    // A larger request would wait below forever.
    check_limit(bytes);
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return in_use_ + bytes <= limit_; });
    in_use_ += bytes;
    return Reservation(this, bytes);
}

void MemoryBudget::release(std::uint64_t bytes)
{
    {
        const std::lock_guard lock(mutex_);
        in_use_ -= bytes;
    }
    // Waiters want different amounts, so each must recheck whether its own fits.
    released_.notify_all();
}

}  // namespace vellumora::docx
