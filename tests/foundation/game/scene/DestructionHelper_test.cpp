/*
 * A timed destruction is stepped to just before and then onto its one-second default.
 */
#include "foundation/game/scene/DestructionHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

TEST(DestructionHelper, TheDefaultDestroysTheObjectOneSecondOfGameTimeLater) {
    Testing::TestRuntime rt;
    auto* go = GameObject::Create("Effect");
    Handle<GameObject> handle(go);
    go->AddComponent<DestructionHelper>()->DestroyAfterSeconds();
    rt.Step(0.9);
    EXPECT_FALSE(handle.IsDestroyed());
    rt.Step(0.1);
    // The zero-length step adds a frame but no game time, so the total stays at 0.9 + 0.1 seconds.
    rt.Step(0.0);
    EXPECT_TRUE(handle.IsDestroyed());
}

}  // namespace
