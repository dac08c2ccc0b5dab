/*
 * Tests the choice of the main camera, the conversions between world, viewport and screen space,
 * and the meeting of screen rays with planes. Fixed positions with hand-worked results come first;
 * then a set of poses is sent through each conversion and back, which needs no expected values
 * beyond the starting point. The expected pixels rest on the 1920 by 1080 screen that the runtime
 * starts with.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/camera/Camera.h"
#include "engine/camera/Ray.h"
#include "engine/camera/Screen.h"
#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
protected:

    // The default tag makes the camera a candidate for Camera::Main, so only a test that wants it
    // passed over needs to give another.
    Camera* MakeCamera(const glm::vec3& position, const glm::vec3& euler, const char* tag = Camera::MainCameraTag) {
        GameObject* o = GameObject::Create("Camera");
        o->SetTag(tag);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }

    // Built anew for each test and alive throughout its body, so cameras are created while the
    // runtime exists.
    Testing::TestRuntime rt;
};

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    // The three unsuitable cameras are created before the good one, so a search that ignored tag,
    // enabled state or active state would return one of them.
    Camera* untagged = MakeCamera({}, {}, "Untagged");
    Camera* disabled = MakeCamera({}, {});
    disabled->SetEnabled(false);
    Camera* inactive = MakeCamera({}, {});
    inactive->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera({}, {});
    MakeCamera({}, {});
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_NE(Camera::Main(), first);
    EXPECT_NE(Camera::Main(), untagged);
}

TEST_F(CameraTest, PointAheadProjectsToTheCentreOfItsPixelRect) {
    Camera* cam = MakeCamera({0, 2, -10}, {0, 0, 0});
    // The z of a screen point is the depth in world units, here from -10 to 0, while x and y are
    // pixels.
    ExpectNear(cam->WorldToScreenPoint({0, 2, 0}), {960, 540, 10});
    // The right half starts at pixel 960 and is 960 wide, so its centre is 960 + 480 = 1440.
    cam->SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});
    ExpectNear(cam->WorldToScreenPoint({0, 2, 0}), {1440, 540, 10});
    EXPECT_FLOAT_EQ(cam->Aspect(), 960.0f / 1080.0f);
}

TEST_F(CameraTest, FieldOfViewSpansTheScreenHeight) {
    Camera* cam = MakeCamera({}, {});
    cam->SetFieldOfView(90.0f);  // half-height = depth
    ExpectNear(cam->WorldToViewportPoint({0, 5, 5}), {0.5f, 1.0f, 5});
    ExpectNear(cam->WorldToViewportPoint({0, -5, 5}), {0.5f, 0.0f, 5});
    // At depth 5 the half-height is 5, and an aspect of 2 makes the half-width 10, so x = 10 lies
    // on the right edge.
    cam->SetAspect(2.0f);
    ExpectNear(cam->WorldToViewportPoint({10, 0, 5}), {1.0f, 0.5f, 5});
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->Aspect(), 1920.0f / 1080.0f);
}

TEST_F(CameraTest, AspectFollowsTheScreenSize) {
    Camera* cam = MakeCamera({}, {});
    Screen::SetResolution(1000, 500);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
    EXPECT_EQ(cam->PixelWidth(), 1000);
    EXPECT_THROW(Screen::SetResolution(0, 100), std::invalid_argument);
}

struct PoseCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
    bool orthographic;
    glm::vec3 point;
};

void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(CameraRoundTrip, WorldToScreenAndBack) {
    const PoseCase& c = GetParam();
    Camera* cam = MakeCamera(c.position, c.euler);
    cam->SetOrthographic(c.orthographic);
    const glm::vec3 screen = cam->WorldToScreenPoint(c.point);
    ExpectNear(cam->ScreenToWorldPoint(screen), c.point);
    const glm::vec3 viewport = cam->WorldToViewportPoint(c.point);
    ExpectNear(cam->ViewportToWorldPoint(viewport), c.point);
    ExpectNear(cam->ViewportToScreenPoint(viewport), screen);
}

TEST_P(CameraRoundTrip, ScreenRayMeetsAPlaneThroughThePointAtThePoint) {
    const PoseCase& c = GetParam();
    Camera* cam = MakeCamera(c.position, c.euler);
    cam->SetOrthographic(c.orthographic);
    const glm::vec3 screen = cam->WorldToScreenPoint(c.point);
    // Only the pixel goes into the ray; the depth is dropped, and meeting a plane through the
    // point has to recover it.
    const Ray ray = cam->ScreenPointToRay(glm::vec2(screen));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The ray starts on the near plane.
    EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->NearClipPlane(), 1e-3f);
    // The ground and a plane facing the camera.
    for (const glm::vec3 normal : {glm::vec3(0, 1, 0), -cam->GetTransform().Forward()}) {
        // The side of the plane does not matter. In the "level" pose the camera is at height 0 and
        // the point at height 2, so the ray meets the upward-facing plane from below and still
        // counts as a hit.
        Plane plane(normal, c.point);
        float enter = 0.0f;
        ASSERT_TRUE(plane.Raycast(ray, enter));
        ExpectNear(ray.GetPoint(enter), c.point);
    }
}

// The "off_screen" point lies 40 to the side of a camera only 10 above it, so the conversions must
// not clamp to the viewport.
INSTANTIATE_TEST_SUITE_P(
    Poses, CameraRoundTrip,
    ::testing::Values(PoseCase{"level", {0, 0, -10}, {0, 0, 0}, false, {1, 2, 3}},
                      PoseCase{"match_view", {0, 20, -12}, {60, 0, 0}, false, {3, 0, 4}},
                      PoseCase{"turned_rolled", {5, 3, 2}, {10, 135, 20}, false, {2, 1, -3}},
                      PoseCase{"off_screen", {0, 10, 0}, {90, 0, 0}, false, {40, 0, 5}},
                      PoseCase{"orthographic", {0, 10, -10}, {45, 30, 0}, true, {1, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaneTest, RaycastMissesParallelRaysAndPlanesBehind) {
    Plane ground({0, 1, 0}, {0, 0, 0});
    // Starts at 1 to show that a miss writes it too: 0 for a parallel ray, a negative distance for
    // a plane behind.
    float enter = 1.0f;
    EXPECT_FALSE(ground.Raycast(Ray({0, 1, 0}, {1, 0, 0}), enter));
    EXPECT_EQ(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 1, 0}, {0, 1, 0}), enter));
    EXPECT_LT(enter, 0.0f);
    // The direction has length 2, yet the result is 1: it is a distance in world units, not a
    // multiple of the vector given.
    EXPECT_TRUE(ground.Raycast(Ray({0, 1, 0}, {0, -2, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 1.0f);
}

}  // namespace
