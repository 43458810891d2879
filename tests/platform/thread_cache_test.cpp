#include "platform/thread_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vellumora::platform {
namespace {

std::atomic<int> freed{0};

void free_int(void* object)
{
    delete static_cast<int*>(object);
    ++freed;
}

thread_local ThreadCacheSlot first(free_int);
thread_local ThreadCacheSlot second(free_int);

TEST(ThreadCache, TheOwnerFreesWhatItsOwnThreadKept)
{
    freed = 0;
    std::thread([] {
        {
            const ThreadCacheOwner owner;
            first.set(new int(1));
            first.set(new int(2));  // replaces, freeing the first
            EXPECT_EQ(freed, 1);
            second.set(new int(3));

            // Another thread's owner leaves this thread's objects alone.
            std::thread([] {
                const ThreadCacheOwner other;
                first.set(new int(4));
            }).join();
            EXPECT_EQ(freed, 2);
            EXPECT_EQ(*static_cast<int*>(first.get()), 2);
        }
        EXPECT_EQ(freed, 4);
        EXPECT_EQ(first.get(), nullptr);
        EXPECT_EQ(second.get(), nullptr);

        // The thread may keep objects again, for a later owner to free.
        const ThreadCacheOwner later;
        first.set(new int(5));
    }).join();
    EXPECT_EQ(freed, 5);
}

}  // namespace
}  // namespace vellumora::platform
