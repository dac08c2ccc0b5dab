#pragma once
// The bubble shield, the visible sign of invincibility: the authority decides when and where a
// bubble shows and tells the clients with network events (in local play it makes the bubble
// directly); each client creates the shield visual, which grows, follows its player and shrinks
// away when the player's invincibility ends.
#include <map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Routine.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Engine::Net {
class Connection;
class NetworkLayer;
}  // namespace Engine::Net

namespace Ruvo::Match {

class Player;
class IBubbleShieldController;

class MatchBubbleShieldsManager : public Net::GlobalEventListener {
public:
    static constexpr float INSTANT_BUBBLE_GROW_DURATION = 0.25f;
    static constexpr float RESPAWN_BUBBLE_GROW_DURATION = 1.5f;
    static constexpr float RECONNECT_BUBBLE_GROW_DURATION = 0.0f;
    static constexpr float BUBBLE_END_DURATION = 0.75f;

    struct BubbleShieldCreationData {
        int PlayerId = 0;
        glm::vec3 Position{0.0f};
        float GrowDuration = 0.0f;
    };

    static MatchBubbleShieldsManager* Instance() { return _instance; }
    // Listens to `layer` and sends its events over it (null: leaves the layer it had and sends
    // nothing). Destroying the manager leaves the layer too; a layer that goes first must be
    // unbound before (the match's composition does that when the network service drops it).
    void BindLayer(Engine::Net::NetworkLayer* layer);
    Engine::Net::NetworkLayer* Layer() const { return _layer; }

    // ---- authority
    void AuthorityCreateInstantBuubleShieldEvent(Player& player);
    void AuthorityCreateBubbleShieldEventBeforeRespawn(Player& respawningPlayer);
    // The reconnected client's connection comes from the match player manager's record.
    void AuthorityCreateBubbleShieldEventsOnReconnect(Player& reconnectedPlayer, Engine::Net::Connection& connection);
    void AuthoritySendCreatePlayerBubbleEvent(Player* playerWithBubble, const glm::vec3& position, float growDuration,
                                              const Engine::Net::Connection* connection);

    // ---- client
    void OnEvent(Net::CreatePlayerBubbleEvent& event) override;
    void OnEvent(Net::CreateBubbleForAllPlayersEvent& event) override;
    void CreatePlayerBubble(int playerId, float xPos, float zPos, float growDuration);
    void CreatePlayerBubbleShield(const BubbleShieldCreationData& data);
    void CreateBubbleForAllPlayers();
    // The live shield of a player id, or null.
    IBubbleShieldController* ActiveShield(int playerId) const;
    // Every shield made so far, in creation order, with its request (tests and diagnostics).
    const std::vector<BubbleShieldCreationData>& CreatedShields() const { return _createdShields; }
    size_t PendingCount() const { return _pendingBubbleShields.size(); }
    const std::vector<BubbleShieldCreationData>& PendingShields() const { return _pendingBubbleShields; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    using Net::GlobalEventListener::OnEvent;

private:
    void ClientBasicAssetsLoaded();
    Engine::Routine ShieldRoutine(BubbleShieldCreationData data);

    static inline MatchBubbleShieldsManager* _instance = nullptr;
    Engine::Net::NetworkLayer* _layer = nullptr;
    std::vector<BubbleShieldCreationData> _pendingBubbleShields;
    std::map<int, IBubbleShieldController*> _bubbleShieldControllersByPlayerId;
    bool _pendingCreateBubbleToAll = false;
    std::vector<BubbleShieldCreationData> _createdShields;
};

}  // namespace Ruvo::Match
