/*
 * Keeps one camera component as a static instance: Awake either claims the slot or destroys its
 * own object, and OnDestroy frees it. Since the camera and animator are looked up only after the
 * claim, they stay null on a rejected copy.
 */
#include "meta/lobby/widgets/UiCameraManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Ruvo::Lobby {

namespace {
// Registered during static initialisation; the handler clears the instance pointer, as a static
// would otherwise keep its value into a new runtime.
[[maybe_unused]] const bool g_resetRegisteredUiCameraManager = [] {
    Engine::Runtime::AddResetHandler("UI camera", [] { UiCameraManager::ResetForNewRuntime(); });
    return true;
}();
}  // namespace

void UiCameraManager::Awake() {
    const std::string scene = GetGameObject().SceneName();
    if (_instance) {
        if (scene != owningSceneName)
            Engine::Log::Info("More than one UI Camera is not allowed. Destroying redundant instance. This instance was "
                              "found in the " + scene + " scene");
        else
            Engine::Log::Info(TypeName() + ": Instance self destructs - duplicate due to reload of " + owningSceneName);
        Engine::Destroy(&GetGameObject());
        return;
    }
    if (scene != owningSceneName) {
        Engine::Log::Error("The object " + TypeName() + " belongs in the scene " + owningSceneName +
                           ". This instance was found in the " + scene + " scene");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
    _camera = GetComponent<Engine::Camera>();
    _animator = GetComponent<Engine::Animator>();
}

void UiCameraManager::OnDestroy() {
    // A rejected copy is destroyed too and must not clear the survivor's pointer.
    if (_instance == this) _instance = nullptr;
}

void UiCameraManager::Shake() {
    if (_animator) _animator->SetTrigger(SHAKE_TRIGGER_NAME);
}

}  // namespace Ruvo::Lobby
