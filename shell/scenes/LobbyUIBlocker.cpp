#include "shell/scenes/LobbyUIBlocker.h"

#include "engine/core/Log.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::UI {

void LobbyUIBlocker::Awake() {
    if (Bootstrap::IsDedicatedServer()) {
        Engine::Log::Info("Destroying LobbyUIBlocker");
        Engine::Destroy(&GetGameObject());
        return;
    }
    SetEnabled(false);
    _canvas = Engine::Handle<Engine::UI::Canvas>(GetComponent<Engine::UI::Canvas>());
}

void LobbyUIBlocker::SetEnabled(bool value) { GetGameObject().SetActive(value); }

void LobbyUIBlocker::ApplyCamera(Engine::Camera* camera) {
    if (auto* canvas = _canvas.Get()) {
        canvas->SetWorldCamera(camera);
        canvas->SetPlaneDistance(90.0f);
        canvas->SetSortingOrder(100);
    }
}

}  // namespace Ruvo::UI
