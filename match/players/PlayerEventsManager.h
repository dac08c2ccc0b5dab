#pragma once
// Carries the fire requests of the owning clients to the authority and the authority's "player
// fired" notification back to every client. A request is honoured only for the player entity
// bound to the connection that sent it (the entity that connection controls).
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Engine::Net {
class NetworkLayer;
class NetEntity;
class Connection;
}  // namespace Engine::Net

namespace Ruvo::Match {

class Player;

class PlayerEventsManager : public Net::GlobalEventListener {
public:
    static PlayerEventsManager* Current() { return _current.Get(); }
    // Becomes the current one (a process that runs two sides of a match, as whole-match tests
    // do, switches between them).
    void MakeCurrent() { _current = Engine::Handle<PlayerEventsManager>(this); }
    void Awake() override;
    void OnDestroy() override;
    void BindLayer(Engine::Net::NetworkLayer* layer);

    void ClientSendLocalPlayerAimedFireRequestEvent(Player& localPlayer, const glm::vec3& aimPosition, bool isSuperShot);
    void ClientSendLocalPlayerAutoAimFireRequestEvent(Player& localPlayer, bool isSuperShot);
    void HandlePlayerAimedFireRequest(Player& player, const glm::vec3& aimPosition, bool isSuperShot, float serverTime);
    void HandlePlayerAutoAimFireRequest(Player& player, bool isSuperShot, float serverTime);
    void AuthoritySendPlayerFiredEvent(Player& player, const glm::vec3& aimPosition, bool isSuperShot);
    void HandlePlayerFired(Player& player, const glm::vec3& aimPosition, bool isSupershot);

    void OnEvent(Net::PlayerAimedFireRequestEvent& event) override;
    void OnEvent(Net::PlayerAutoAimFireRequestEvent& event) override;
    void OnEvent(Net::PlayerFiredEvent& event) override;

    // The sender check: the entity is the one the sending connection controls.
    static bool IsSendersOwnEntity(const Engine::Net::NetEntity* entity, const Engine::Net::Connection* sender);

private:
    Player* AuthorityRequestPlayer(Engine::Net::NetEntity* entity, const Engine::Net::Connection* sender) const;

    static inline Engine::Handle<PlayerEventsManager> _current;
    Engine::Net::NetworkLayer* _layer = nullptr;
};

}  // namespace Ruvo::Match
