/*
 * Turns what the arena's managers report into network events. Each method follows the same path:
 * To creates the event for one client or for all of them, the fields are filled in, and the event
 * is sent through the layer that created it. If creation yields an empty reference, the method
 * returns and nothing is sent. No state is kept between calls.
 */
#include "match/arena/ArenaNetLinks.h"

#include "engine/netcode/NetworkLayer.h"
#include "match/net/schema/ArenaObjectEvents.h"
#include "match/net/schema/PlayerEffectEvents.h"

namespace Ruvo::Match {

namespace {
// Chooses the recipients: a connection limits the event to that client, while null addresses all
// clients. The result can be empty, so callers test it before setting fields.
template <class T>
Net::EventRef<T> To(Engine::Net::NetworkLayer& layer, const Engine::Net::Connection* connection) {
    return connection ? T::Create(layer, *connection) : T::Create(layer, Engine::Net::GlobalTarget::AllClients);
}
}  // namespace

void CratesNetLink::CrateCreated(const Engine::Net::Connection* connection, int id, const glm::vec3& position, int hp,
                                 int hpMax, Data::ArenaCrateType type, bool isVisible) {
    auto e = To<Net::ArenaCrateCreated>(_layer, connection);
    if (!e) return;
    e->SetId(id);
    e->SetPosition(position);
    e->SetHp(hp);
    e->SetHpMax(hpMax);
    // The enum travels as its integer value, so both ends must agree on the numbering of
    // ArenaCrateType.
    e->SetCrateType(static_cast<int32_t>(type));
    e->SetIsVisible(isVisible);
    e.Send(_layer);
}

// Takes no connection and passes null to To, so the new HP goes to all clients.
void CratesNetLink::CrateHpUpdate(int id, int hp) {
    auto e = To<Net::ArenaCrateHpUpdate>(_layer, nullptr);
    if (!e) return;
    e->SetId(id);
    e->SetHp(hp);
    e.Send(_layer);
}

void CratesNetLink::CrateDestroyed(int id, PlayerEntityRef destroyer) {
    auto e = To<Net::ArenaCrateDestroyed>(_layer, nullptr);
    if (!e) return;
    e->SetId(id);
    e->SetDestroyerId(destroyer);
    e.Send(_layer);
}

void CratesNetLink::CrateVisibilityUpdate(const Engine::Net::Connection* connection, int id, bool isVisible) {
    // Without this guard a null connection would make To address all clients, and one player's
    // view of the crate would be imposed on everyone.
    if (!connection) return;  // always addressed to one player's connection
    auto e = To<Net::ArenaCrateVisibilityUpdate>(_layer, connection);
    if (!e) return;
    e->SetId(id);
    e->SetIsVisible(isVisible);
    e.Send(_layer);
}

void NonePlayerEntitiesNetLink::Created(const Engine::Net::Connection* connection, int id,
                                        Data::NonePlayerArenaEntityType type, int hp, int hpMax, const glm::vec3& position,
                                        float yaw) {
    auto e = To<Net::NonePlayerEntityCreated>(_layer, connection);
    if (!e) return;
    e->SetId(id);
    e->SetType(static_cast<int32_t>(type));
    e->SetHp(hp);
    e->SetHpMax(hpMax);
    e->SetPosition(position);
    // Only the turn about the vertical axis is sent, in the Y component: a yaw of 90 goes out as
    // (0, 90, 0).
    e->SetRotation({0.0f, yaw, 0.0f});
    e.Send(_layer);
}

void NonePlayerEntitiesNetLink::HpUpdate(int id, int hp) {
    auto e = To<Net::NonePlayerEntityHpUpdate>(_layer, nullptr);
    if (!e) return;
    e->SetId(id);
    e->SetHp(hp);
    e.Send(_layer);
}

void NonePlayerEntitiesNetLink::Destroyed(int id) {
    auto e = To<Net::NonePlayerEntityDestroyed>(_layer, nullptr);
    if (!e) return;
    e->SetId(id);
    e.Send(_layer);
}

void ArenaNetEvents::TeleportersStatus(Engine::Net::NetworkLayer& layer, const Engine::Net::Connection* connection,
                                       uint32_t status) {
    auto e = To<Net::TeleportersStatusEvent>(layer, connection);
    if (!e) return;
    // The field is signed, so a status with its top bit set travels as a negative number; casting
    // it back to uint32_t restores the same bits.
    e->SetStatus(static_cast<int32_t>(status));
    e.Send(layer);
}

void ArenaNetEvents::TeamBaseStructureStatus(Engine::Net::NetworkLayer& layer, const Engine::Net::Connection* connection,
                                             int hp, int teamId, int teamStructureId) {
    auto e = To<Net::TeamBaseStructureStatusEvent>(layer, connection);
    if (!e) return;
    e->SetHp(hp);
    e->SetTeamId(teamId);
    e->SetTeamStructureId(teamStructureId);
    e.Send(layer);
}

}  // namespace Ruvo::Match
