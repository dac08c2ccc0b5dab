/*
 * Checks the distance from a point to a ray, which is measured to the endless line.
 */
#include "foundation/pemrik/RayMath.h"

#include <gtest/gtest.h>

using Pemrik::Utils::RayMath;

namespace {

// The point (1, -2, -9) lies 9 units behind the origin and still gives 2, its sideways offset, not
// its distance from the origin.
TEST(RayMath, DistanceToTheLineThroughTheRay) {
    const Engine::Ray ray({1, 0, 0}, {0, 0, 5});  // the direction is normalised
    const struct {
        const char* name;
        glm::vec3 point;
        float distance;
    } cases[] = {
        {"on the ray", {1, 0, 7}, 0.0f},
        {"beside it", {4, 0, 2}, 3.0f},
        {"behind the origin", {1, -2, -9}, 2.0f},
        {"the origin's neighbour", {1, 3, 4}, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(RayMath::GetDistanceBetweenRayAndPoint(ray, c.point), c.distance, 1e-5f);
    }
}

}  // namespace
