#pragma once

#include "docx/package/memory_budget.h"
#include "platform/error.h"

#include <atomic>
#include <cstdint>

namespace vellumora::docx {

// What pugixml allocates for one document's trees, counted as it happens and
// charged to the document's reservation: the trees grow as steps edit them,
// by far more than any bound taken from the input could foresee.
//
// pugixml takes one pair of allocation functions for the whole process;
// each allocation is charged to the account current on its thread, which
// is that of the document most recently opened there and still open. A
// document is opened, edited, saved and closed on one thread, so its account
// is the one its edits reach. A block freed after its account's document
// closed (one charged to a neighbour's account) finds a record of it still.
class TreeMemory {
public:
    // `reservation` holds `fixed` bytes for what is not a tree, and room for
    // the trees beyond; becomes the thread's current account.
    TreeMemory(MemoryBudget& budget, MemoryBudget::Reservation& reservation, std::uint64_t fixed);
    ~TreeMemory();
    TreeMemory(const TreeMemory&) = delete;
    TreeMemory& operator=(const TreeMemory&) = delete;

    std::uint64_t in_use() const;
    // Gives back what the reservation holds beyond the trees as they stand
    // and `still_to_come`, once they are built from a bound that counted
    // generously.
    void fit_reservation(std::uint64_t still_to_come);
    // Charges bytes held beside the trees for as long as the document is
    // open (a part read after opening, and room to write it out again);
    // throws Exceeded as an edit does.
    void hold(std::uint64_t bytes) { charge(bytes); }

    // Thrown out of pugixml, from the allocation that would take the trees
    // beyond what the budget grants, without waiting: a document that waits
    // while holding memory could wait forever on another. pugixml changes
    // nothing before an allocation succeeds; the edit stops there and its
    // document fails, unsaved.
    class Exceeded : public Error {
    public:
        using Error::Error;
    };

private:
    // The count of an account, which lives while its document is open or a
    // block charged to it is not yet freed.
    struct Record {
        std::atomic<std::uint64_t> in_use{0};
        std::atomic<std::size_t> holders{1};
        void release();
    };
    struct Header;

    static std::size_t footprint(std::size_t size);
    static void* allocate(std::size_t size);
    static void deallocate(void* pointer);
    // Installed before main, so that no block is allocated by pugixml's
    // own functions and freed by these, whatever thread comes first.
    static bool install();
    static const bool installed_;
    void charge(std::uint64_t bytes);

    MemoryBudget& budget_;
    MemoryBudget::Reservation& reservation_;
    const std::uint64_t fixed_;
    std::uint64_t granted_;
    Record* record_;
    TreeMemory* opened_before_;  // the next account open on this thread
};

}  // namespace vellumora::docx
