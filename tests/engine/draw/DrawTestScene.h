/*
 * Sets up a fresh runtime and a 200 by 100 screen for each test, then offers factories that build
 * game objects and return the component a test goes on to adjust. Both camera factories tag their
 * object as the main camera, and UI boxes hang under whichever parent object is passed in. Screen
 * settings are shared static state, so the fixture sets them on construction and resets them on
 * destruction. Near compares a resulting colour with the expected one.
 */
#pragma once
// Scenes for the drawing tests: cameras, primitives with coloured materials and UI boxes,
// on a small screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestRuntime.h"

namespace Engine::Draw::Tests {

inline const glm::vec4 kRed{1, 0, 0, 1};
inline const glm::vec4 kBlue{0, 0, 1, 1};
inline const glm::vec4 kGreen{0, 1, 0, 1};
inline const glm::vec4 kBlack{0, 0, 0, 1};

// Every channel within `tolerance` (0..1 units).
inline ::testing::AssertionResult Near(const glm::vec4& actual, const glm::vec4& expected, float tolerance = 0.02f) {
    // Stops before index 3, so alpha is not compared. A channel that differs by exactly the
    // tolerance still passes.
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                                 << ") is not (" << expected.r << ", " << expected.g << ", "
                                                 << expected.b << ")";
    return ::testing::AssertionSuccess();
}

class DrawScene : public ::testing::Test {
protected:
    DrawScene() { Screen::SetResolution(200, 100); }
    // The resolution outlives the fixture object, so without this reset the next test would
    // inherit 200 by 100.
    ~DrawScene() override { Screen::Reset(); }

    static std::shared_ptr<Material> Colored(const glm::vec4& c) {
        auto m = Material::Create("m", "Albedo");
        m->SetColor("_Color", c);
        return m;
    }
    // Each call builds its own material through Colored, so recolouring one primitive leaves the
    // others alone.
    static MeshRenderer* Primitive(PrimitiveType type, const glm::vec3& at, const glm::vec4& color,
                                   const glm::vec3& scale = glm::vec3(1.0f), GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create("prim", parent);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(type));
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(Colored(color));
        return r;
    }
    // Looks straight down from 50 units above `center`; world x to the right, z up.
    static Camera* TopDown(const glm::vec3& center, float halfHeight, const glm::vec4& background = kBlack) {
        // On this screen a half height of 5 fits 10 units into 100 pixels, so one world unit
        // covers 10 pixels.
        GameObject* o = GameObject::Create("camera");
        o->SetTag(Camera::MainCameraTag);
        o->GetTransform().SetPosition(center + glm::vec3(0, 50, 0));
        o->GetTransform().SetLocalEulerAngles({90, 0, 0});
        auto* c = o->AddComponent<Camera>();
        c->SetOrthographic(true);
        c->SetOrthographicSize(halfHeight);
        c->SetBackgroundColor(background);
        return c;
    }
    // The match rig: ground position, pitch, then the camera `distance` behind along its view.
    static Camera* Rig(const glm::vec3& ground, float pitch, float distance) {
        // The pitch sits on a middle object so that the distance offset below it turns with it:
        // pitch 90 and distance 20 put the camera 20 units straight above the ground point.
        GameObject* rig = GameObject::Create("rig");
        rig->GetTransform().SetPosition(ground);
        GameObject* angle = GameObject::Create("angle", rig);
        angle->GetTransform().SetLocalEulerAngles({pitch, 0, 0});
        GameObject* dist = GameObject::Create("distance", angle);
        dist->GetTransform().SetLocalPosition({0, 0, -distance});
        GameObject* cam = GameObject::Create("camera", dist);
        cam->SetTag(Camera::MainCameraTag);
        auto* c = cam->AddComponent<Camera>();
        c->SetFieldOfView(30.0f);
        c->SetFarClipPlane(500.0f);
        return c;
    }

    UI::Canvas* Overlay(int sortingOrder = 0) {
        GameObject* o = GameObject::Create("canvas");
        auto* c = o->AddComponent<UI::Canvas>();
        c->SetSortingOrder(sortingOrder);
        return c;
    }
    // A box anchored at the parent's lower-left, centred at `center` with `size`.
    static UI::RectTransform* Box(GameObject* parent, glm::vec2 center, glm::vec2 size) {
        GameObject* o = UI::CreateUIObject("box", parent);
        auto* r = o->GetComponent<UI::RectTransform>();
        // With both anchors on one point the parent's size adds nothing, so the size delta is the
        // box's full size. Centre (50, 20) with size (40, 10) spans x 30 to 70 and y 15 to 25.
        r->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(center);
        return r;
    }
    static UI::Image* ImageBox(GameObject* parent, glm::vec2 center, glm::vec2 size, const glm::vec4& color) {
        auto* img = Box(parent, center, size)->GetGameObject().AddComponent<UI::Image>();
        img->SetColor(color);
        return img;
    }

    // As a member it is built before the constructor body runs and destroyed after the destructor
    // body, so it is alive for both Screen calls.
    Testing::TestRuntime runtime;
};

}  // namespace Engine::Draw::Tests
