#pragma once
// Hears the match layer's teleports on the client and shows their flashes through the match's
// effects manager: the seconds left until the player vanishes and shows up are the event's
// server times less the current server time (at least 0), and the camera jumps along when the
// teleported player is the local one.
#include "engine/netcode/NetworkLayer.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Ruvo::Effects {

class PlayerTeleportEffects : public Match::Net::GlobalEventListener {
public:
    void BindLayer(Engine::Net::NetworkLayer* layer);
    void OnEvent(Match::Net::PlayerTeleportEvent& event) override;
    void OnDestroy() override { BindLayer(nullptr); }
    using Match::Net::GlobalEventListener::OnEvent;

private:
    Engine::Net::NetworkLayer* _layer = nullptr;
};

}  // namespace Ruvo::Effects
