// Rooms' fogs in a real window over a lit floor: a dark fog hides the floor under it, a fog
// that has cleared shows it as it is.
#include "match/arena/ArenaRoomFog.h"

#include "engine/camera/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "match/core/MatchService.h"
#include "tests/engine/window/WindowTest.h"

namespace Ruvo::Match::Testing {
namespace {

// Builds a small scene and judges it by the pixels drawn. The floor is sampled at three points,
// one in the open and one under each fog, and the samples are compared with one another.
class RoomFogInWindowTest : public Engine::Tests::WindowTest {
protected:
    // The camera hangs 60 units behind a rig at the origin that is pitched by 60 degrees, so it
    // looks down at the origin from about 52 up and 30 back.
    static Engine::Camera* TopCamera() {
        auto* rig = Engine::GameObject::Create("rig");
        rig->GetTransform().SetEulerAngles({60, 0, 0});
        auto* cam = Engine::GameObject::Create("camera", rig);
        cam->GetTransform().SetLocalPosition({0, 0, -60.0f});
        cam->SetTag(Engine::Camera::MainCameraTag);
        auto* camera = cam->AddComponent<Engine::Camera>();
        camera->SetFieldOfView(40.0f);
        return camera;
    }
    // Turns a quad by 90 degrees so it lies flat, with the same size both ways. A new material is
    // made per call, so setting its colour does not tint the other squares.
    static Engine::GameObject* Flat(const glm::vec3& at, float side, const glm::vec4& color, const char* shader) {
        auto* o = Engine::GameObject::Create("flat");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetEulerAngles({90, 0, 0});
        o->GetTransform().SetLocalScale({side, side, 1});
        o->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Mesh::Primitive(Engine::PrimitiveType::Quad));
        auto material = Engine::Material::Create("flat", shader);
        material->SetColor("_Color", color);
        o->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
        return o;
    }
    // A room's fog as the arena builds it: a flat square above the room in its fade container.
    static ArenaRoomFog* Fog(const glm::vec3& room) {
        auto* root = Engine::GameObject::Create("Fog");
        root->GetTransform().SetPosition(room);
        // Kept inactive until the fade container is set and the square hangs under it, so the fog
        // becomes active with its parts in place.
        root->SetActive(false);
        auto* fog = root->AddComponent<ArenaRoomFog>();
        fog->_fadeContainer = Engine::GameObject::Create("FadeMeshes", root);
        Flat(room + glm::vec3(0, 4, 0), 12.0f, glm::vec4(0.0f), "Ruvo/RoomFog")->SetParent(fog->_fadeContainer);
        root->SetActive(true);
        return fog;
    }
    // Averages the three colour channels at the pixel where the point lands: 120, 130, 140 gives
    // 130. The point must be in view, as the pixel position is not checked.
    int Brightness(Engine::Camera& camera, const glm::vec3& world) const {
        const glm::vec3 s = camera.WorldToScreenPoint(world);
        const auto p = Pixel(int(s.x), int(s.y));
        return (p.r + p.g + p.b) / 3;
    }
};

TEST_F(RoomFogInWindowTest, ADarkFogHidesTheFloorAndAClearedOneShowsIt) {
    // This setting is static, so it is chosen before the window opens and set back at the end of
    // the test.
    MatchService::SetEnvironment(MatchEnvironment::AuthorityAndClient);
    Open(640, 360);
    Engine::Camera* camera = TopCamera();
    Flat({0, 0, 0}, 80.0f, {1, 1, 1, 1}, "Albedo");
    ArenaRoomFog* dark = Fog({-12, 0, 0});
    ArenaRoomFog* cleared = Fog({12, 0, 0});
    dark->DarkenRoom();
    cleared->DarkenRoom();
    // One second for both fogs to darken, then 45 frames or 1.5 seconds for one to clear. The
    // cleared fog has therefore been dark first and has not merely stayed at its starting state.
    runtime.StepFrames(30, 1.0 / 30.0);
    cleared->LightenRoom();
    runtime.StepFrames(45, 1.0 / 30.0);
    // Both fades must have ended before pixels are compared. The dark fog settles at 0.9 and not
    // at 1.
    ASSERT_FLOAT_EQ(dark->CurrentAlpha(), 0.9f);
    ASSERT_FLOAT_EQ(cleared->CurrentAlpha(), 0.0f);
    // The fogs are 12 wide and centred at x -12 and 12, so they span -18 to -6 and 6 to 18 and
    // leave this point at x 0 uncovered.
    const int floor = Brightness(*camera, {0, 0, 10});
    const int underDark = Brightness(*camera, {-12, 0, 0});
    const int underCleared = Brightness(*camera, {12, 0, 0});
    EXPECT_GT(floor, 100) << "the floor is not lit";
    // Measured against the open floor and not a fixed value: a floor of 200 would need less than
    // 50 under the fog.
    EXPECT_LT(underDark, floor / 4) << "the dark fog does not hide the floor";
    EXPECT_NEAR(underCleared, floor, 12) << "the cleared fog still shows";
    MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
}

}  // namespace
}  // namespace Ruvo::Match::Testing
