#pragma once
// The interface camera on the persistent scene "Root": one instance; a copy in another scene,
// or a second one after "Root" loads again, destroys itself. Shake plays the camera's shake.
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Object.h"

namespace Ruvo::Lobby {

class UiCameraManager : public Engine::Component {
public:
    static constexpr const char* SHAKE_TRIGGER_NAME = "Shake";
    static constexpr const char* owningSceneName = "Root";

    static UiCameraManager* Instance() { return _instance; }
    Engine::Camera* Camera() const { return _camera; }

    void Awake() override;
    void OnDestroy() override;
    void Shake();
    static void ResetForNewRuntime() { _instance = nullptr; }

private:
    static inline UiCameraManager* _instance = nullptr;
    Engine::Camera* _camera = nullptr;
    Engine::Animator* _animator = nullptr;
};

}  // namespace Ruvo::Lobby
