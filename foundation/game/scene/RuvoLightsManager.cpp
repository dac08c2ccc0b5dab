/*
 * Holds the root light in one process-wide handle that the other operations consult first. A light
 * destroyed elsewhere reads as none, so a new one can then be taken.
 */
#include "foundation/game/scene/RuvoLightsManager.h"

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"

namespace {

Engine::Handle<Engine::Light>& RootLightSlot() {
    static Engine::Handle<Engine::Light> rootLight;
    return rootLight;
}

}  // namespace

Engine::Light* RuvoLightsManager::RootLight() { return RootLightSlot().Get(); }

void RuvoLightsManager::SetRootLight(Engine::GameObject* go) {
    if (!go) return;
    auto* light = go->GetComponentInChildren<Engine::Light>(true);
    if (!light) return;
    if (RootLight()) {
        // Destroys the object carrying the extra light, which may be a child of `go`, so `go`
        // itself can remain.
        Engine::Destroy(&light->GetGameObject());
        return;
    }
    RootLightSlot() = light;
    Engine::SceneManager::DontDestroyOnLoad(&light->GetGameObject());
}

void RuvoLightsManager::DestroyRootLight() {
    if (auto* light = RootLight()) Engine::Destroy(&light->GetGameObject());
    // Emptied at once, so the next SetRootLight can take a new light whenever the destruction
    // takes effect.
    RootLightSlot().Reset();
}

void RuvoLightsManager::DisableRootLight() {
    if (auto* light = RootLight()) light->GetGameObject().SetActive(false);
}

void RuvoLightsManager::EnableRootLight() {
    if (auto* light = RootLight()) light->GetGameObject().SetActive(true);
}

void RuvoLightsManager::SetRootLightParent(Engine::Transform* parent) {
    if (auto* light = RootLight()) light->GetGameObject().SetParent(parent ? &parent->Owner() : nullptr);
}
