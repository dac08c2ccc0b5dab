/*
 * Callbacks are registered against an entry's index but fire by that entry's id or name, and an
 * index outside the entries returns 0 and keeps nothing.
 */
#include "foundation/game/scene/AnimationEventDispatcher.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

TEST(AnimationEventDispatcher, RegistrationOutsideTheEntriesChangesNothing) {
    Testing::TestRuntime rt;
    auto* dispatcher = GameObject::Create("Animated")->AddComponent<AnimationEventDispatcher>();
    dispatcher->eventDatas.resize(2);
    dispatcher->eventDatas[1].Id = 7;
    dispatcher->eventDatas[1].Name = "climax";
    int calls = 0;
    EXPECT_EQ(dispatcher->RegisterToAnimationEvent(2, [&] { ++calls; }), 0u);
    EXPECT_EQ(dispatcher->RegisterToAnimationEvent(-1, [&] { ++calls; }), 0u);
    auto id = dispatcher->RegisterToAnimationEvent(1, [&] { ++calls; });
    dispatcher->OnIdAnimationEvent(7);
    dispatcher->OnNameAnimationEvent("climax");
    // Id 0 must not reach the callback of entry 1, so the count stays at two: one call by id 7,
    // one by name.
    dispatcher->OnIdAnimationEvent(0);
    EXPECT_EQ(calls, 2);
    dispatcher->UnRegisterToAnimationEvent(1, id);
    dispatcher->OnIdAnimationEvent(7);
    EXPECT_EQ(calls, 2);
}

}  // namespace
