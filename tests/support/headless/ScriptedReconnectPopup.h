#pragma once
// The reconnect pop-up of a process with no screen: the game's reconnect offer opens it when
// the match server is lost, and the script answers it ("Reconnect") when its drop is over, as
// a player would. Without it the offer reconnects at once, whatever the script says.
#include "engine/core/Handle.h"
#include "shell/ui/BasicPopup.h"

namespace Ruvo::Testing::Headless {

class ScriptedReconnectPopup {
public:
    // Makes the shared pop-up manager with this pop-up (it takes it at its start, next frame).
    void Install();
    bool IsOpen() const;
    // Presses the pop-up's button when it is open; false when there is nothing to answer.
    bool Answer();

private:
    Engine::Handle<UI::GenericPopup> _popup;
};

}  // namespace Ruvo::Testing::Headless
