#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vellumora::docx {

// Memory shared by the documents open at once. A document reserves what its
// XML trees will need before they are built, and waits while others hold
// the rest; one that would need more than the whole budget fails at once.
class MemoryBudget {
public:
    static constexpr std::uint64_t default_limit = 2048ull * 1024 * 1024;

    explicit MemoryBudget(std::uint64_t limit = default_limit) : limit_(limit) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::uint64_t limit() const { return limit_; }

    // Releases its bytes when destroyed.
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        ~Reservation();

        std::uint64_t bytes() const { return bytes_; }

    private:
        friend class MemoryBudget;
        Reservation(MemoryBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
        MemoryBudget* budget_ = nullptr;
        std::uint64_t bytes_ = 0;
    };

    // Blocks until `bytes` fit beside the other reservations. Throws
    // vellumora::Error when they exceed the limit on their own.
    Reservation reserve(std::uint64_t bytes);
    // Grows `reservation` to `bytes` in all if that fits now; never waits,
    // since a document that waits while holding memory could wait forever
    // on another that does the same. Throws as reserve() does.
    bool try_grow(Reservation& reservation, std::uint64_t bytes);
    // Gives back what `reservation` holds beyond `bytes`.
    void shrink(Reservation& reservation, std::uint64_t bytes);

private:
    void check_limit(std::uint64_t bytes) const;
    void release(std::uint64_t bytes);

    const std::uint64_t limit_;
    std::uint64_t in_use_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
};

}  // namespace vellumora::docx
