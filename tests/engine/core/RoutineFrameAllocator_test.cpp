/*
 * Checks the pooled allocator behind coroutine frames: reuse within a size class, growth over
 * several blocks, and its use by running routines. Outstanding counts pooled frames in use, and
 * Deallocate needs the size again. Two tests have their own allocator; the last uses the shared
 * one.
 */
#include "engine/core/RoutineFrameAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Routine.h"
#include "tests/support/TestRuntime.h"

namespace Engine {
namespace {

TEST(RoutineFrameAllocatorTest, FramesOfOneSizeClassAreRecycledAndLargeOnesPassThrough) {
    RoutineFrameAllocator frames;
    void* a = frames.Allocate(40);
    void* b = frames.Allocate(48);  // same 16-byte class as 40
    EXPECT_NE(a, b);
    std::memset(a, 0xAB, 40);
    std::memset(b, 0xCD, 48);
    EXPECT_EQ(frames.Outstanding(), 2u);
    frames.Deallocate(a, 40);
    EXPECT_EQ(frames.Allocate(33), a);  // the freed frame of that class comes back first
    // 33 and 40 both round up to 48, so either size leads back to the same class.
    frames.Deallocate(a, 33);
    frames.Deallocate(b, 48);
    EXPECT_EQ(frames.Outstanding(), 0u);

    // One byte over the limit bypasses the pool, so Outstanding stays 0 while this memory is in
    // use.
    void* big = frames.Allocate(RoutineFrameAllocator::kMaxPooled + 1);
    EXPECT_EQ(frames.Outstanding(), 0u);
    frames.Deallocate(big, RoutineFrameAllocator::kMaxPooled + 1);
}

TEST(RoutineFrameAllocatorTest, ManyFramesSpanBlocksWithoutOverlapping) {
    RoutineFrameAllocator frames;
    std::vector<unsigned char*> all;
    const size_t count = 3 * RoutineFrameAllocator::kBlockBytes / 96;
    for (size_t i = 0; i < count; ++i) {
        auto* p = static_cast<unsigned char*>(frames.Allocate(96));
        // Neighbours get different patterns and are checked after all writes, so an overlap would
        // show in a first or last byte.
        std::memset(p, static_cast<int>(i & 0xFF), 96);
        all.push_back(p);
    }
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(all[i][0], static_cast<unsigned char>(i & 0xFF));
        EXPECT_EQ(all[i][95], static_cast<unsigned char>(i & 0xFF));
    }
    for (auto* p : all) frames.Deallocate(p, 96);
    EXPECT_EQ(frames.Outstanding(), 0u);
}

Routine OneStep(int* steps) {
    ++*steps;
    co_await NextFrame{};
    ++*steps;
}

TEST(RoutineFrameAllocatorTest, RoutineFramesComeFromTheRunnersAllocatorAndGoBack) {
    Testing::TestRuntime rt;
    auto& frames = RoutineFrameAllocator::Frames();
    // The allocator is shared, so the test measures a difference instead of expecting zero.
    const size_t before = frames.Outstanding();
    int steps = 0;
    Routines::Start(OneStep(&steps));
    EXPECT_EQ(frames.Outstanding(), before + 1);
    rt.Step();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(frames.Outstanding(), before);
}

}  // namespace
}  // namespace Engine
