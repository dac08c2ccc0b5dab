#pragma once
// One per match: numbers the arena's destructibles, tells the clients of destructions and of HP
// changes that move a destructible into another visual state, applies them on the clients,
// replays the destroyed ids to a late joiner and answers the bots' buff-wall searches.
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "contracts/arena/ArenaForBots.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Engine::Net {
class NetworkLayer;
class Connection;
struct DisconnectReason;
}  // namespace Engine::Net

class Arena;

namespace Ruvo::Match {

class Destructible;
enum class DestructibleType : int;

class DestructiblesManager : public Net::GlobalEventListener, public IDestructiblesManager {
public:
    void SetNetworkLayer(Engine::Net::NetworkLayer* layer) { _layer = layer; }
    void Initialize(Arena& arena);
    void Initialize(const std::vector<Destructible*>& destructibles);

    // ---- IDestructiblesManager (the bots)
    bool HasBuffWalls() const override { return _hasBuffWalls; }
    float BuffWallsGreatestDistanceFromCenter() const override { return _buffWallsGreatestDistanceFromCenter; }
    // The live buff walls of GetDestructiblesOfType.
    void GetBuffWalls(glm::vec3 position, float maxDistance, bool forceFiringLOS, std::vector<IBuffWall*>& out) const override;

    // The live destructibles of a type whose bodies on the walk obstacles touch the sphere of
    // maxDistance round the search position (searched at the target searches' height), with a
    // clear line of sight to each when forceFiringLOS; nearest the search position first, equal
    // distances in the physics query's order. A destructible's body sits on its normal-state
    // child, so a body is traced to the destructible above it.
    std::vector<Destructible*> GetDestructiblesOfType(DestructibleType type, glm::vec3 searchPosition, float maxDistance,
                                                      bool forceFiringLOS) const;
    // The first of GetDestructiblesOfType, or none.
    Destructible* GetClosestDestructibleOfType(DestructibleType type, glm::vec3 searchPosition, float maxDistance,
                                               bool forceFiringLOS) const;
    const std::vector<Destructible*>& Destructibles() const { return _destructibles; }
    bool IsInitialized() const { return _destructiblesInitialized; }

    void AuthorityDestructibleDestroyedCallback(Destructible& destructible);
    void AuthorityDestructibleHpModified(int id, int hpBefore);
    // Every destroyed id, ascending.
    std::vector<int> AuthorityDestroyedIds() const;
    void AuthoritySendAlreadyDestroyed(const Engine::Net::Connection& connection);

    using Net::GlobalEventListener::OnEvent;
    void OnEvent(Net::DestructibleDestroyedEvent& event) override;
    void OnEvent(Net::AlreadyDestroyedDestructiblesEvent& event) override;
    void OnEvent(Net::DestructibleHpUpdate& event) override;
    void ClientDestructibleDestoryed(int id);
    void ClientDestructibleHpModified(int id, int hp);
    // Queues the ids; they are applied once the match runs and the manager is initialised.
    void ClientApplyDestructiblesChanges(std::vector<int> destructiblesIds, bool wasDestroyedBeforeReconnect);
    void ClientShakeDestructible(int id, const glm::vec3& hitDirection);

    // Dedicated server: a connecting client gets the destroyed ids once its player is ready
    // (checked at once and every 0.5 s); a connection that goes away ends the wait.
    void Connected(Engine::Net::Connection& connection) override;
    void Disconnected(Engine::Net::Connection& connection, const Engine::Net::DisconnectReason& reason) override;
    // Whether the connection's player reports ready (installed by the match side; none: ready).
    std::function<bool(const Engine::Net::Connection&)> ConnectionReady;

    // Tells the current match type processor (installed by the match side; none does nothing).
    std::function<void(DestructibleType type, const glm::vec3& position)> ProcessorDestructibleDestroyed;
    // Whether the client's match is running (none: MatchService::IsInMatch).
    std::function<bool()> ClientMatchRunning;

    void Update() override;

private:
    struct Pending {
        std::vector<int> Ids;
        bool WasDestroyedBeforeReconnect = false;
    };
    void ApplyNow(const Pending& pending);
    Engine::Net::NetworkLayer* _layer = nullptr;
    bool _hasBuffWalls = false;
    std::vector<Destructible*> _destructibles;
    std::vector<int> _subscriptions;
    bool _destructiblesInitialized = false;
    float _buffWallsGreatestDistanceFromCenter = 0.0f;
    std::vector<Pending> _pending;
    struct Waiting {
        Engine::Net::Connection* Connection = nullptr;
        double NextCheck = 0.0;
    };
    std::vector<Waiting> _waitingConnections;
};

}  // namespace Ruvo::Match
