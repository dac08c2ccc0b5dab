/*
 * Checks the box around a transform and its rendered descendants, and the centre derived from it
 * in world or local space. The fixture puts a bare root at x = 5 and a child 10 further on, so
 * each test only decides what the child renders.
 */
#include "foundation/pemrik/TransformBoundsExtensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Pemrik::Extensions::Space;
using Pemrik::Extensions::TransformBoundsExtensions;

namespace {

class TransformBoundsTest : public ::testing::Test {
protected:
    TransformBoundsTest() {
        root = GameObject::Create("root");
        root->GetTransform().SetPosition({5, 0, 0});
        child = GameObject::Create("child", root);
        child->GetTransform().SetLocalPosition({10, 0, 0});
    }
    Testing::TestRuntime rt;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
};

// The child sits at 15 and its box spans 14 to 16, but the root's own position counts too and
// pulls the minimum to 5. The centre is (5 + 16) / 2 = 10.5, or 5.5 relative to the root.
TEST_F(TransformBoundsTest, TheBoxReachesBackToTheRootFromItsOnlyRenderedChild) {
    child->AddComponent<MeshRenderer>()->SetLocalBounds(Bounds(glm::vec3(0), glm::vec3(2)));
    const Bounds box = TransformBoundsExtensions::CalculateBoundsRecursive(root->GetTransform());
    EXPECT_EQ(box.Min(), glm::vec3(5, -1, -1));
    EXPECT_EQ(box.Max(), glm::vec3(16, 1, 1));
    EXPECT_EQ(TransformBoundsExtensions::CalculateAverageBoundsCenter(root->GetTransform()), glm::vec3(10.5f, 0, 0));
    EXPECT_EQ(TransformBoundsExtensions::CalculateAverageBoundsCenter(root->GetTransform(), Space::Self),
              glm::vec3(5.5f, 0, 0));
}

TEST_F(TransformBoundsTest, FailsWhenNothingActiveIsRendered) {
    auto noMesh = ::testing::ThrowsMessage<std::logic_error>(
        ::testing::StrEq("Cannot calculate bounds center for something that doesnt contain at least one mesh"));
    EXPECT_THAT([&] { TransformBoundsExtensions::CalculateBoundsRecursive(root->GetTransform()); }, noMesh);
    auto* renderer = child->AddComponent<MeshRenderer>();
    renderer->SetEnabled(false);
    EXPECT_THAT([&] { TransformBoundsExtensions::CalculateBoundsRecursive(root->GetTransform()); }, noMesh);
    // Enabled again so that the inactive object alone causes the last failure.
    renderer->SetEnabled(true);
    child->SetActive(false);
    EXPECT_THAT([&] { TransformBoundsExtensions::CalculateBoundsRecursive(root->GetTransform()); }, noMesh);
}

}  // namespace
