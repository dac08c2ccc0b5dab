#pragma once
// A party member's ready toggle in place of the play button: "ready" while not ready, "cancel"
// while ready.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::Lobby {

class ReadyButton : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> _readyIndicator;
    Engine::Handle<Engine::GameObject> _cancelIndicator;

    void SetMode(bool isReady) {
        if (auto* o = _cancelIndicator.Get()) o->SetActive(isReady);
        if (auto* o = _readyIndicator.Get()) o->SetActive(!isReady);
    }
};

}  // namespace Ruvo::Lobby
