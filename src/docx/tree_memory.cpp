#include "docx/tree_memory.h"

#include "platform/error.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <string>

namespace vellumora::docx {
namespace {

thread_local TreeMemory* current = nullptr;

// Each block starts with its size and its account, so that it is credited
// to the account it was charged to wherever it is freed.
struct alignas(std::max_align_t) Header {
    std::size_t size;
    TreeMemory* account;
};

// Growth is asked for in steps, so that the budget's lock is taken once per
// step rather than once per 32 KB page; small budgets take small steps.
std::uint64_t growth_step(const MemoryBudget& budget)
{
    return std::min<std::uint64_t>(8ull << 20, budget.limit() / 64);
}

}  // namespace

TreeMemory::TreeMemory(MemoryBudget& budget, MemoryBudget::Reservation& reservation,
                       std::uint64_t fixed)
    : budget_(budget),
      reservation_(reservation),
      fixed_(fixed),
      granted_(reservation.bytes() > fixed ? reservation.bytes() - fixed : 0),
      previous_(current)
{
    static std::once_flag once;
    std::call_once(once, [] { pugi::set_memory_management_functions(allocate, deallocate); });
    current = this;
}

TreeMemory::~TreeMemory()
{
    if (current == this) {
        current = previous_;
    }
}

void* TreeMemory::allocate(std::size_t size)
{
    if (current != nullptr) {
        current->charge(size);
    }
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (header == nullptr) {
        if (current != nullptr) {
            current->in_use_ -= size;
        }
        return nullptr;
    }
    header->size = size;
    header->account = current;
    return header + 1;
}

void TreeMemory::deallocate(void* pointer)
{
    if (pointer == nullptr) {
        return;
    }
    Header* header = static_cast<Header*>(pointer) - 1;
    if (header->account != nullptr) {
        header->account->in_use_ -= header->size;
    }
    std::free(header);
}

void TreeMemory::charge(std::uint64_t bytes)
{
    const std::uint64_t total = in_use_ += bytes;
    if (total <= granted_) {
        return;
    }
    const std::uint64_t wanted = total + growth_step(budget_);
    bool granted = false;
    try {
        granted = budget_.try_grow(reservation_, fixed_ + wanted);
    } catch (const Error&) {
        // More than the whole budget: the same outcome as a busy one.
    }
    if (!granted) {
        in_use_ -= bytes;
        throw Exceeded("文档过大，无法处理: 编辑文档所需的内存超过上限 " +
                       std::to_string(budget_.limit() >> 20) + " MB");
    }
    granted_ = wanted;
}

void TreeMemory::fit_reservation(std::uint64_t still_to_come)
{
    const std::uint64_t wanted = in_use_ + still_to_come;
    if (wanted < granted_) {
        budget_.shrink(reservation_, fixed_ + wanted);
        granted_ = wanted;
    }
}

}  // namespace vellumora::docx
