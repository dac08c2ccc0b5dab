/*
 * The manager keeps one light, found under a scene's root object, and destroys a light found later
 * while the first is kept. The test follows that light through being set, disabled, enabled and
 * destroyed, stepping the runtime before it checks a destruction.
 */
#include "foundation/game/scene/RuvoLightsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"
#include "engine/render/Light.h"

using namespace Engine;

namespace {

TEST(RuvoLightsManager, ALightFoundWhileARootLightIsKeptIsDestroyed) {
    Testing::TestRuntime rt;
    auto* first = GameObject::Create("Scene A");
    auto* firstLight = GameObject::Create("Sun", first)->AddComponent<Light>();
    RuvoLightsManager::SetRootLight(first);
    EXPECT_EQ(RuvoLightsManager::RootLight(), firstLight);

    auto* second = GameObject::Create("Scene B");
    // A handle can still be asked about the object after its destruction, when a raw pointer would
    // dangle.
    Handle<GameObject> secondLight(&GameObject::Create("Sun", second)->AddComponent<Light>()->GetGameObject());
    RuvoLightsManager::SetRootLight(second);
    rt.Step();
    EXPECT_TRUE(secondLight.IsDestroyed());
    EXPECT_EQ(RuvoLightsManager::RootLight(), firstLight);

    RuvoLightsManager::DisableRootLight();
    // The light's own object is switched off, not the root passed in.
    EXPECT_FALSE(firstLight->GetGameObject().ActiveSelf());
    RuvoLightsManager::EnableRootLight();
    RuvoLightsManager::DestroyRootLight();
    rt.Step();
    EXPECT_EQ(RuvoLightsManager::RootLight(), nullptr);
    RuvoLightsManager::DisableRootLight();  // nothing kept: nothing happens
}

}  // namespace
