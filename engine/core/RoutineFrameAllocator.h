#pragma once
// Storage for the coroutine frames of routines (Routine::promise_type's operator new and
// delete). Frames are carved from large blocks in size classes of 16 bytes and recycled
// through one free list per class, so the frames of many routines sit side by side in memory
// and starting a routine costs no trip to the general allocator. Frames above kMaxPooled
// bytes come from ::operator new.
//
// One allocator serves the routine runner; like the runner it is main-thread only. Its blocks
// are kept for reuse for the life of the process (a frame may outlive any runtime: a Routine
// made but never started is destroyed by its owner whenever that happens).
#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

class RoutineFrameAllocator {
public:
    static constexpr size_t kGranule = 16;
    static constexpr size_t kMaxPooled = 1024;
    static constexpr size_t kBlockBytes = 64 * 1024;

    void* Allocate(size_t size);
    void Deallocate(void* frame, size_t size) noexcept;

    // Frames handed out and not yet returned (pooled ones only).
    size_t Outstanding() const { return _outstanding; }

    // The routine runner's allocator.
    static RoutineFrameAllocator& Frames();

private:
    static constexpr size_t kClasses = kMaxPooled / kGranule;
    struct FreeFrame {
        FreeFrame* next;
    };
    void Refill(size_t sizeClass);

    FreeFrame* _free[kClasses] = {};
    std::vector<std::unique_ptr<std::byte[]>> _blocks;
    std::byte* _cursor = nullptr;  // the unused rest of the newest block
    size_t _left = 0;
    size_t _outstanding = 0;
};

}  // namespace Engine
