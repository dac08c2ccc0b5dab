/*
 * Checks that GetFullObjectPath gives the scene name, a colon and the object names from the root
 * down, joined by dots.
 */
#include "backend/utils/QuindleUtils.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Harlo::Quindle::QuindleUtils;

TEST(QuindleUtils, FullObjectPathIsSceneThenTheChainFromTheRoot) {
    Testing::TestRuntime rt;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", canvas);
    GameObject* button = GameObject::Create("Button", panel);
    const std::string scene = canvas->SceneName();
    EXPECT_EQ(QuindleUtils::GetFullObjectPath(button->GetTransform()), scene + ":Canvas.Panel.Button");
    // A root object has no parent, so no dot appears after the colon.
    EXPECT_EQ(QuindleUtils::GetFullObjectPath(canvas->GetTransform()), scene + ":Canvas");
}
