/*
 * Decides in Start whether the canvas object lives: a dedicated server destroys it, while other
 * processes keep it across scene loads.
 */
#include "services/debugging/DebugCanvas.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"

namespace Ruvo::UI::DebugPanel {

void DebugCanvas::Start() {
    if (ProcessRole::IsDedicatedServer()) {
        Engine::Log::Info("Destroying DebugCanvas");
        Engine::Destroy(&GetGameObject());
        return;
    }
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

}  // namespace Ruvo::UI::DebugPanel
