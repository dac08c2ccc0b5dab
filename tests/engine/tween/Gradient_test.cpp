/*
 * Evaluates a gradient with separate colour and alpha keys in blend and fixed mode, with no keys,
 * and between two colours.
 */
#include "engine/tween/Gradient.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Gradient, BlendsColourAndAlphaKeys) {
    Gradient g({{glm::vec3(0, 0, 0), 0.0f}, {glm::vec3(1, 0.5f, 0), 0.5f}, {glm::vec3(1, 1, 1), 1.0f}},
               {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // Time 0.25 is halfway to the colour key at 0.5 but a quarter of the way along the alpha keys.
    EXPECT_EQ(g.Evaluate(0.25f), glm::vec4(0.5f, 0.25f, 0.0f, 0.75f));
    EXPECT_EQ(g.Evaluate(0.5f), glm::vec4(1.0f, 0.5f, 0.0f, 0.5f));
    EXPECT_EQ(g.Evaluate(-1.0f), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(2.0f), glm::vec4(1, 1, 1, 0));
    g.SetMode(GradientMode::Fixed);
    // Fixed mode takes the next key's value unblended.
    EXPECT_EQ(g.Evaluate(0.25f), glm::vec4(1.0f, 0.5f, 0.0f, 0.0f));
    EXPECT_EQ(Gradient().Evaluate(0.3f), glm::vec4(1.0f)) << "no keys: opaque white";
    EXPECT_EQ(Gradient::Between(glm::vec4(0, 0, 0, 0), glm::vec4(1, 1, 1, 1)).Evaluate(0.5f), glm::vec4(0.5f));
}
