/*
 * Serves coroutine frames from per-size free lists, going to the general heap for sizes of zero or
 * above the pooled limit. An empty list is refilled with a single frame cut from the newest block,
 * so a pooled request ends in a pop. A frame must come back with the size it was requested with,
 * since that alone picks its list.
 */
#include "engine/core/RoutineFrameAllocator.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RUVO_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RUVO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RUVO_POISON(p, n) ((void)(p), (void)(n))
#define RUVO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Engine {

RoutineFrameAllocator& RoutineFrameAllocator::Frames() {
    // Never destroyed: frames may be returned during static destruction.
    static RoutineFrameAllocator* frames = new RoutineFrameAllocator();
    return *frames;
}

void RoutineFrameAllocator::Refill(size_t sizeClass) {
    const size_t bytes = (sizeClass + 1) * kGranule;
    // A remainder too short for this class is abandoned, at most 1008 bytes, as the largest class
    // takes 1024.
    if (_left < bytes) {
        _blocks.push_back(std::make_unique<std::byte[]>(kBlockBytes));
        _cursor = _blocks.back().get();
        _left = kBlockBytes;
        RUVO_POISON(_cursor, _left);
    }
    RUVO_UNPOISON(_cursor, sizeof(FreeFrame));
    auto* frame = reinterpret_cast<FreeFrame*>(_cursor);
    frame->next = _free[sizeClass];
    _free[sizeClass] = frame;
    _cursor += bytes;
    _left -= bytes;
}

void* RoutineFrameAllocator::Allocate(size_t size) {
    if (size == 0 || size > kMaxPooled) return ::operator new(size);
    // Rounds up: 16 bytes give class 0, 17 give class 1, 1024 give class 63.
    const size_t sizeClass = (size - 1) / kGranule;
    if (!_free[sizeClass]) Refill(sizeClass);
    FreeFrame* frame = _free[sizeClass];
    _free[sizeClass] = frame->next;
    RUVO_UNPOISON(frame, (sizeClass + 1) * kGranule);
    ++_outstanding;
    return frame;
}

void RoutineFrameAllocator::Deallocate(void* frame, size_t size) noexcept {
    if (!frame) return;
    if (size == 0 || size > kMaxPooled) {
        ::operator delete(frame);
        return;
    }
    const size_t sizeClass = (size - 1) / kGranule;
    auto* free = static_cast<FreeFrame*>(frame);
    free->next = _free[sizeClass];
    _free[sizeClass] = free;
    // The link stays unpoisoned because the next Allocate reads it.
    RUVO_POISON(reinterpret_cast<std::byte*>(frame) + sizeof(FreeFrame), (sizeClass + 1) * kGranule - sizeof(FreeFrame));
    --_outstanding;
}

}  // namespace Engine
