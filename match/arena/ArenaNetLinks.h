/*
 * Declares the network side of the arena objects. The two link classes implement the interfaces
 * through which crates and robots report changes, so the reporting code needs no knowledge of
 * events, and each keeps a reference to the layer it sends on. The teleporter and base structure
 * events have no such interface and take the layer with each call.
 */
#pragma once
// The arena objects' events on the match network, raised by the authority (reliable,
// ordered): crates, robots, the teleporters' status and teleports, and base structures.
// A null connection means every client.
#include "match/arena/crates/CratesPorts.h"
#include "match/arena/npcs/NonePlayerArenaEntitiesManager.h"

namespace Engine::Net {
class NetworkLayer;
}

namespace Ruvo::Match {

class CratesNetLink : public ICratesClientLink {
public:
    explicit CratesNetLink(Engine::Net::NetworkLayer& layer) : _layer(layer) {}
    void CrateCreated(const Engine::Net::Connection* connection, int id, const glm::vec3& position, int hp, int hpMax,
                      Data::ArenaCrateType type, bool isVisible) override;
    void CrateHpUpdate(int id, int hp) override;
    void CrateDestroyed(int id, PlayerEntityRef destroyer) override;
    // Here a null connection sends nothing, unlike in CrateCreated, where it means all clients.
    void CrateVisibilityUpdate(const Engine::Net::Connection* connection, int id, bool isVisible) override;

private:
    // Held by reference and not owned, so the layer must outlive this link.
    Engine::Net::NetworkLayer& _layer;
};

class NonePlayerEntitiesNetLink : public INonePlayerEntitiesLink {
public:
    explicit NonePlayerEntitiesNetLink(Engine::Net::NetworkLayer& layer) : _layer(layer) {}
    // The one call of the three that can be addressed to a single client; HpUpdate and Destroyed
    // go to all of them.
    void Created(const Engine::Net::Connection* connection, int id, Data::NonePlayerArenaEntityType type, int hp, int hpMax,
                 const glm::vec3& position, float yaw) override;
    void HpUpdate(int id, int hp) override;
    void Destroyed(int id) override;

private:
    // Not owned either; the same lifetime rule applies as for the crates' link.
    Engine::Net::NetworkLayer& _layer;
};

// Holds no state, so it is used without an instance.
struct ArenaNetEvents {
    static void TeleportersStatus(Engine::Net::NetworkLayer& layer, const Engine::Net::Connection* connection,
                                  uint32_t status);
    static void TeamBaseStructureStatus(Engine::Net::NetworkLayer& layer, const Engine::Net::Connection* connection,
                                        int hp, int teamId, int teamStructureId);
};

}  // namespace Ruvo::Match
