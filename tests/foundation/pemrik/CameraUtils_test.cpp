/*
 * Checks the projection of a screen point along a camera's view ray onto a plane. Each test places
 * a camera in a fresh test runtime, asks for the hit point and compares it with a point worked out
 * by hand or by a sibling call. Also covered are a plane that the ray cannot reach, the fallback
 * to the main camera and the variant that reads the mouse.
 */
#include "foundation/pemrik/CameraUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Pemrik::EngineUtils::CameraUtils;

namespace {

class CameraUtilsTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const glm::vec3& at, const glm::vec3& lookAt, bool main = false) {
        GameObject* o = GameObject::Create("camera");
        if (main) o->SetTag(Camera::MainCameraTag);
        o->GetTransform().SetPosition(at);
        // The up hint is the z axis because several cameras look straight down or up; a hint along
        // y would be parallel to the view direction and leave the roll undefined.
        o->GetTransform().LookAt(lookAt, glm::vec3(0, 0, 1));
        return o->AddComponent<Camera>();
    }
    static glm::vec2 Centre() { return Screen::Size() / 2.0f; }

    // Every test gets its own runtime, which has to exist before a game object is created.
    Testing::TestRuntime rt;
    const glm::vec3 up{0, 1, 0};
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(CameraUtilsTest, TheScreenCentreMeetsTheGroundWhereTheCameraLooks) {
    const struct {
        glm::vec3 camera;
        glm::vec3 lookAt;
        glm::vec3 planePoint;
    } cases[] = {
        {{0, 10, 0}, {0, 0, 0}, {0, 0, 0}},
        {{3, 10, -10}, {3, 0, 0}, {0, 0, 0}},
        {{0, 10, 0}, {0, 0, 0}, {5, 2, 5}},  // a raised plane
    };
    for (const auto& c : cases) {
        Camera* camera = MakeCamera(c.camera, c.lookAt);
        const glm::vec3 hit = CameraUtils::TranslateScreenPointToPlane(up, c.planePoint, Centre(), camera);
        const glm::vec3 dir = glm::normalize(c.lookAt - c.camera);
        // Walks from the camera along the view direction until the height equals that of the
        // plane. For the raised plane the direction is (0, -1, 0), so the distance is (2 - 10) /
        // -1 = 8 and the hit is (0, 2, 0). This shortcut holds only because the plane's normal is
        // vertical; the x and z of planePoint have no effect.
        ExpectNear(hit, c.camera + dir * ((c.planePoint.y - c.camera.y) / dir.y));
        DestroyImmediate(&camera->GetGameObject());
    }
}

TEST_F(CameraUtilsTest, APlaneBehindTheCameraCannotBeReached) {
    // Looks upward from height 10, so the ground lies behind the ray.
    Camera* camera = MakeCamera({0, 10, 0}, {0, 20, 0});
    // The call is wrapped in a lambda because the matcher runs it itself to catch the exception
    // and compare its message.
    EXPECT_THAT([&] { CameraUtils::TranslateScreenPointToPlane(up, glm::vec3(0), Centre(), camera); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::StrEq("Cannot raycast to plane.")));
}

TEST_F(CameraUtilsTest, WithoutACameraTheMainCameraIsUsedWithAWarning) {
    MakeCamera({0, 10, 0}, {0, 0, 0}, true);
    auto sink = std::make_shared<CaptureLogSink>();
    // The sink must be in place before the call, as the warning is logged during it; it is removed
    // again so that it does not stay registered after the test.
    Log::AddSink(sink);
    const glm::vec3 hit = CameraUtils::TranslateScreenPointToPlane(up, glm::vec3(0), Centre());
    Log::RemoveSink(sink);
    ExpectNear(hit, glm::vec3(0));
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "CameraUtils: TranslateScreenPointToPlane"));
}

TEST_F(CameraUtilsTest, TheMouseVariantUsesThePointerPosition) {
    auto source = std::make_shared<ScriptedInputSource>();
    InputSystem input(source);
    Camera* camera = MakeCamera({0, 10, 0}, {0, 0, 0});
    // Away from the centre, so an implementation that ignored the pointer and used the screen
    // centre would give another point.
    const glm::vec2 pointer = Centre() + glm::vec2(200, -100);
    source->SetMousePosition(pointer);
    // Runs a frame between scripting the position and reading it.
    rt.Step();
    ExpectNear(CameraUtils::TranslateMousePointToPlane(up, glm::vec3(0), camera),
               CameraUtils::TranslateScreenPointToPlane(up, glm::vec3(0), pointer, camera));
}

}  // namespace
