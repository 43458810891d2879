#include "platform/thread_cache.h"

namespace vellumora::platform {
namespace {

// The slots of this thread that hold or held an object.
thread_local ThreadCacheSlot* listed_slots = nullptr;

}  // namespace

void ThreadCacheSlot::set(void* object)
{
    if (object_ != nullptr) {
        free_(object_);
    }
    object_ = object;
    if (!listed_) {
        listed_ = true;
        next_ = listed_slots;
        listed_slots = this;
    }
}

ThreadCacheOwner::~ThreadCacheOwner()
{
    while (ThreadCacheSlot* slot = listed_slots) {
        listed_slots = slot->next_;
        slot->set(nullptr);
        slot->listed_ = false;
        slot->next_ = nullptr;
    }
}

}  // namespace vellumora::platform
