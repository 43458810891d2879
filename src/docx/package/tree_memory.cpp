#include "docx/package/tree_memory.h"

#include "platform/error.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace vellumora::docx {
namespace {

// The accounts of the documents open on this thread, the current one first
// and each linked to the one opened before it. A plain pointer: a
// thread_local with a destructor breaks under mingw's emulated TLS.
thread_local TreeMemory* current_account = nullptr;

// Growth is asked for in steps, so that the budget's lock is taken once per
// step rather than once per 32 KB page; small budgets take small steps.
std::uint64_t growth_step(const MemoryBudget& budget)
{
    return std::min<std::uint64_t>(8ull << 20, budget.limit() / 64);
}

}  // namespace

// Each block starts with what it was charged and the record of its account, so that
// it is credited to the account it was charged to wherever it is freed.
struct alignas(std::max_align_t) TreeMemory::Header {
    std::size_t size;
    Record* record;
};

void TreeMemory::Record::release()
{
    if (--holders == 0) {
        delete this;
    }
}

TreeMemory::TreeMemory(MemoryBudget& budget, MemoryBudget::Reservation& reservation,
                       std::uint64_t fixed)
    : budget_(budget),
      reservation_(reservation),
      fixed_(fixed),
      granted_(reservation.bytes() > fixed ? reservation.bytes() - fixed : 0),
      record_(new Record),
      opened_before_(current_account)
{
    current_account = this;
}

bool TreeMemory::install()
{
    pugi::set_memory_management_functions(allocate, deallocate);
    return true;
}

const bool TreeMemory::installed_ = TreeMemory::install();

TreeMemory::~TreeMemory()
{
    for (TreeMemory** link = &current_account; *link != nullptr; link = &(*link)->opened_before_) {
        if (*link == this) {
            *link = opened_before_;
            break;
        }
    }
    record_->release();
}

std::uint64_t TreeMemory::in_use() const { return record_->in_use; }

// What a block takes from the system with its header: the allocator hands
// out large blocks in whole pages of 4 KB, and a 32 KB page of pugixml's
// with the headers before it takes nine.
std::size_t TreeMemory::footprint(std::size_t size)
{
    constexpr std::size_t page = 4096;
    const std::size_t block = sizeof(Header) + size;
    return block < 4 * page ? block : (block + page - 1) / page * page;
}

void* TreeMemory::allocate(std::size_t size)
{
    TreeMemory* account = current_account;
    const std::size_t charged = footprint(size);
    if (account != nullptr) {
        account->charge(charged);
    }
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (header == nullptr) {
        if (account != nullptr) {
            account->record_->in_use -= charged;
        }
        return nullptr;
    }
    header->size = charged;
    header->record = nullptr;
    if (account != nullptr) {
        header->record = account->record_;
        ++header->record->holders;
    }
    return header + 1;
}

void TreeMemory::deallocate(void* pointer)
{
    if (pointer == nullptr) {
        return;
    }
    Header* header = static_cast<Header*>(pointer) - 1;
    if (header->record != nullptr) {
        header->record->in_use -= header->size;
        header->record->release();
    }
    std::free(header);
}

void TreeMemory::charge(std::uint64_t bytes)
{
    const std::uint64_t total = record_->in_use += bytes;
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
        record_->in_use -= bytes;
        throw Exceeded("文档过大，无法处理: 编辑文档所需的内存超过上限 " +
                       std::to_string(budget_.limit() >> 20) + " MB");
    }
    granted_ = wanted;
}

void TreeMemory::fit_reservation(std::uint64_t still_to_come)
{
    const std::uint64_t wanted = record_->in_use + still_to_come;
    if (wanted < granted_) {
        budget_.shrink(reservation_, fixed_ + wanted);
        granted_ = wanted;
    }
}

}  // namespace vellumora::docx
