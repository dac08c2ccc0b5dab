#pragma once
// The match's door status messenger: keeps the set of opened doors, tells the clients of each
// change and replays the opened doors to a player who joins late. In local play the statuses go
// straight to the client half.
#include <functional>
#include <map>
#include <set>

#include "contracts/arena/IArenaManagers.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Engine::Net {
class NetworkLayer;
class Connection;
}  // namespace Engine::Net

class Arena;

namespace Ruvo::Match {

class ArenaDoorsManager : public Net::GlobalEventListener, public IArenaDoorsManager {
public:
    // The network layer the authority sends through (none: local play or tests).
    void SetNetworkLayer(Engine::Net::NetworkLayer* layer) { _layer = layer; }
    void SetArena(Arena* arena) { _arena = arena; }

    void AuthorityDoorOpened(int id);
    void AuthorityDoorClosed(int id);
    void AuthoritySendDoorStatus(int id, bool opened, const Engine::Net::Connection* connection);
    void AuthoritySendOpenedDoorsToPlayer(const Engine::Net::Connection& connection);
    // IArenaDoorsManager
    void AuthoritySendOpenedDoorsToPlayer(Engine::Net::Connection& connection) override {
        AuthoritySendOpenedDoorsToPlayer(static_cast<const Engine::Net::Connection&>(connection));
    }
    const std::map<int, bool>& AuthorityOpenedDoors() const { return _authorityOpenedDoors; }

    using Net::GlobalEventListener::OnEvent;
    void OnEvent(Net::DoorStatusUpdate& event) override;
    // The client step of a status (from the event, or directly in local play).
    void ClientDoorStatus(int id, bool opened);
    void ClientInit();
    // Whether the client's basic match assets are loaded (installed by the match side; none
    // counts as loaded).
    std::function<bool()> ClientReady;

    void Start() override;

private:
    Engine::Net::NetworkLayer* _layer = nullptr;
    Arena* _arena = nullptr;
    std::map<int, bool> _clientPendingOpenedDoors;
    std::map<int, bool> _authorityOpenedDoors;
};

}  // namespace Ruvo::Match
