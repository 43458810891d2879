#pragma once

namespace vellumora::platform {

// An object a thread keeps between calls because making it for every call
// costs more than the work it serves (a compressor's tables, a JIT stack).
// Declared `thread_local`; it has no destructor on purpose: mingw's emulated
// thread-local storage runs such destructors on memory it has already freed
// when a thread ends. The objects are freed instead by the ThreadCacheOwner
// of the thread that made them.
class ThreadCacheSlot {
public:
    using Free = void (*)(void* object);
    constexpr explicit ThreadCacheSlot(Free free) : free_(free) {}
    ThreadCacheSlot(const ThreadCacheSlot&) = delete;
    ThreadCacheSlot& operator=(const ThreadCacheSlot&) = delete;

    void* get() const { return object_; }
    // Frees the object held so far and holds `object` (which may be null).
    void set(void* object);

private:
    friend class ThreadCacheOwner;
    void* object_ = nullptr;
    Free free_;
    bool listed_ = false;
    ThreadCacheSlot* next_ = nullptr;
};

// Frees, when it goes out of scope, every object its thread keeps in a
// ThreadCacheSlot. Each thread that runs documents holds one for as long as
// it works; a thread without one keeps its objects until the process ends.
class ThreadCacheOwner {
public:
    ThreadCacheOwner() = default;
    ~ThreadCacheOwner();
    ThreadCacheOwner(const ThreadCacheOwner&) = delete;
    ThreadCacheOwner& operator=(const ThreadCacheOwner&) = delete;
};

}  // namespace vellumora::platform
