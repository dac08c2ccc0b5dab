/*
 * Checks how intensity, the enabled flag and the object's active state together decide whether a
 * light is lit.
 */
#include "engine/render/Light.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

TEST(Light, StateAndWhetherItLights) {
    Testing::TestRuntime rt;
    auto* go = GameObject::Create("root light");
    auto* l = go->AddComponent<Light>();
    EXPECT_EQ(l->Type(), LightType::Directional);
    EXPECT_FLOAT_EQ(l->Intensity(), 1.0f);
    EXPECT_TRUE(l->IsLit());
    l->SetIntensity(-2.0f);
    EXPECT_FLOAT_EQ(l->Intensity(), 0.0f);
    EXPECT_FALSE(l->IsLit());
    // A positive intensity is restored first, so the disabled flag alone explains the next result.
    l->SetIntensity(0.8f);
    l->SetEnabled(false);
    EXPECT_FALSE(l->IsLit()) << "switched off";
    l->SetEnabled(true);
    go->SetActive(false);
    EXPECT_FALSE(l->IsLit());
}
