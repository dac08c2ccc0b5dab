/*
 * Puts an invisible cover over the lobby that catches touches while it is switched on. Create
 * builds the canvas, raycaster and cover before the component itself, whose Awake switches the
 * object off until SetEnabled(true).
 */
#include "shell/scenes/LobbyUIBlocker.h"

#include "engine/core/Log.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/ui/templates/PopupBuild.h"

namespace Ruvo::UI {

LobbyUIBlocker* LobbyUIBlocker::Create() {
    Engine::GameObject* object = Engine::UI::CreateUIObject("LobbyUIBlocker");
    object->AddComponent<Engine::UI::Canvas>()->SetSortingOrder(100);
    object->AddComponent<Engine::UI::GraphicRaycaster>();
    auto* image = Build::Fill(*object, "Cover")->GetGameObject().AddComponent<Engine::UI::Image>();
    // Fully transparent, yet still a raycast target: the screen looks unchanged while the cover
    // takes the touches.
    image->SetColor(Engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    image->SetRaycastTarget(true);
    // Last, so that its Awake finds the canvas (and, on the dedicated server, takes it all away).
    return object->AddComponent<LobbyUIBlocker>();
}

void LobbyUIBlocker::Awake() {
    // Returns before the canvas is stored, so ApplyCamera finds an empty handle on the dedicated
    // server and does nothing.
    if (Bootstrap::IsDedicatedServer()) {
        Engine::Log::Info("Destroying LobbyUIBlocker");
        Engine::Destroy(&GetGameObject());
        return;
    }
    SetEnabled(false);
    _canvas = Engine::Handle<Engine::UI::Canvas>(GetComponent<Engine::UI::Canvas>());
}

// Switches the whole object, so the canvas, raycaster and cover go on and off together.
void LobbyUIBlocker::SetEnabled(bool value) { GetGameObject().SetActive(value); }

void LobbyUIBlocker::ApplyCamera(Engine::Camera* camera) {
    if (auto* canvas = _canvas.Get()) {
        canvas->SetWorldCamera(camera);
        canvas->SetPlaneDistance(90.0f);
        canvas->SetSortingOrder(100);
    }
}

}  // namespace Ruvo::UI
