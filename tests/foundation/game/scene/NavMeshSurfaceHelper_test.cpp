/*
 * A helper hands its stored navigation mesh to a surface on another object, and does nothing while
 * either of the two is unset.
 */
#include "foundation/game/scene/NavMeshSurfaceHelper.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/nav/NavBuildInput.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

std::shared_ptr<const Nav::NavMesh> Floor() {
    auto mesh = std::make_shared<Nav::NavMesh>();
    Nav::NavBuildInput in;
    in.AddFloorBox({{0, -0.5f, 0}, {5, 0.5f, 5}});
    // EXPECT is used because ASSERT can return only from a void function, and this one returns the
    // mesh.
    EXPECT_EQ(mesh->Bake(in), Nav::NavStatus::Ok) << mesh->LastError();
    return mesh;
}

TEST(NavMeshSurfaceHelperTest, ApplyDataGivesTheSurfaceTheStoredMesh) {
    Testing::TestRuntime rt;
    auto* surface = GameObject::Create("Arena")->AddComponent<Nav::NavSurface>();
    auto* helper = GameObject::Create("Helper")->AddComponent<NavMeshSurfaceHelper>();
    helper->ApplyData();  // nothing set: nothing happens
    EXPECT_FALSE(surface->HasData());

    helper->_surface = surface;
    helper->ApplyData();  // no data yet
    EXPECT_FALSE(surface->HasData());

    helper->_data = Floor();
    helper->ApplyData();
    // Comparing the pointers shows that the surface shares the helper's mesh instead of holding a
    // copy.
    EXPECT_EQ(surface->Data(), helper->_data);
    EXPECT_TRUE(surface->HasData());
    EXPECT_TRUE(surface->Data()->IsOnMesh({1, 0, 1}));
}

}  // namespace
