#pragma once
// The in-game debugging console the client start-up opens for testers: once per process, a
// persistent debug canvas holding the log collector and the swipe detector, whose sequence and
// the support mail address are the release's settings, and the hidden debug panel it opens,
// with the log viewer, the clear-preferences button and the send-log button. Client only.
#include "engine/core/Object.h"

namespace Ruvo::Infrastructure::Debugging {

class DebugConsole {
public:
    static constexpr const char* CanvasName = "DebugCanvas";
    static constexpr const char* PanelName = "DebugPanel";

    // Builds the tools the first time; later calls keep the live ones.
    static void Start();
    // The live canvas, null before Start (or after its object went).
    static Engine::GameObject* Canvas();
    // Puts Start behind the start-up's debug console hook (idempotent).
    static void Install();
};

}  // namespace Ruvo::Infrastructure::Debugging
