#pragma once
// The arena's robots on this process: a component on the arena object (added when the arena is
// added, if it has robot spawn points on the authority, and on every client) holding the
// non-player entities manager with the game data's robot records. The authority's robots are
// made once the arena is loaded; late joiners get them through ArenaMatchHooks. In local play
// the authority calls the client half directly; a client takes the robot events.
#include <map>
#include <memory>

#include "match/arena/npcs/NonePlayerArenaEntitiesManager.h"
#include "match/net/schema/GlobalEventListener.h"

class Arena;

namespace Engine::Net {
class NetworkLayer;
}

namespace Ruvo::Match {

class ArenaRobots : public Net::GlobalEventListener {
public:
    static ArenaRobots* AddTo(::Arena& arena);
    static ArenaRobots* Current();

    // The manager over `data` (kept by reference: the game data's, or a test's).
    void Bind(const std::map<Data::NonePlayerArenaEntityType, Data::NonePlayerArenaEntityData>& data,
              Engine::Net::NetworkLayer* layer);
    NonePlayerArenaEntitiesManager* Manager() { return _manager.get(); }
    void AuthoritySendAllEntitiesToPlayer(const Engine::Net::Connection& connection);

    using Net::GlobalEventListener::OnEvent;
    void OnEvent(Net::NonePlayerEntityCreated& event) override;
    void OnEvent(Net::NonePlayerEntityHpUpdate& event) override;
    void OnEvent(Net::NonePlayerEntityDestroyed& event) override;

    void FixedUpdate() override;

private:
    std::unique_ptr<INonePlayerEntitiesLink> _link;
    std::unique_ptr<NonePlayerArenaEntitiesManager> _manager;
};

}  // namespace Ruvo::Match
