#pragma once
// The base of every screen component outside a match: one per screen scene, driven by the
// scenes manager (load, activation, deactivation, unload).
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace Engine {
class Camera;
}

namespace Ruvo::Helpers {

class RuvoSingleSceneManager : public Engine::Component {
public:
    static constexpr float CANVAS_PLANE_DISTANCE = 85.0f;
    static constexpr float FRONT_CANVAS_PLANE_DISTANCE = 75.0f;

    std::vector<Engine::Handle<Engine::UI::Canvas>> _canvases;

    virtual std::string SceneName() const = 0;
    virtual void OnSceneActivated() = 0;
    // Runs before OnSceneActivated at the screen's first activation after each bundle load.
    virtual void OnSceneFirstActivateSinceBundleLoad() {}
    // The scene was switched off, right after its load, or its bundle is being unloaded.
    virtual void OnSceneDeactivatedOrUnloaded() = 0;
    // Every canvas gets the camera and the plane distance 85.
    virtual void ApplyCameraToCanvases(Engine::Camera* camera);
};

// The screen of the always-loaded "Root" scene.
class RootSceneManager : public RuvoSingleSceneManager {
public:
    std::string SceneName() const override { return "Root"; }
    void OnSceneActivated() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

}  // namespace Ruvo::Helpers
