/*
 * Turns the distance between this object and a connection's player into a replication priority.
 * Both priority methods subtract that distance from the base, and the state one adds the skipped
 * updates so that a held-back entity gains rank. Attaching hands the state calculation to the
 * entity as a callback.
 */
#include "match/net/connection/PriorityByDistance.h"

#include <any>
#include <cmath>

#include <glm/geometric.hpp>

#include "contracts/players/IPlayer.h"
#include "engine/core/Handle.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/NetEntity.h"

int PriorityByDistance::CalcDistanceTo(const Engine::Net::Connection* connection) const {
    if (!connection) return 0;
    // The pointer form of any_cast yields null for empty user data or another stored type, where
    // the reference form would throw.
    const auto* bound = std::any_cast<Ruvo::Match::IPlayer*>(&connection->UserData);
    const Ruvo::Match::IPlayer* player = bound ? *bound : nullptr;
    if (!player || !player->IsAlive()) return 0;
    const glm::vec3 here = GetTransform().Position();
    const glm::vec3 there = player->SceneObject().GetTransform().Position();
    return static_cast<int>(std::lround(glm::distance(here, there)));
}

float PriorityByDistance::CalculateEventPriority(const Engine::Net::Connection* connection,
                                                 const Engine::Net::NetEvent* /*event*/) const {
    return BasePriority - static_cast<float>(CalcDistanceTo(connection));
}

float PriorityByDistance::CalculateStatePriority(const Engine::Net::Connection* connection, int skipped) const {
    // With 2 skipped updates at distance 30 this gives 972.
    return static_cast<float>(skipped) - static_cast<float>(CalcDistanceTo(connection)) + BasePriority;
}

void PriorityByDistance::Attach(Engine::Net::NetEntity& entity) {
    // The callback holds a handle, not this, because the entity may outlive the component.
    Engine::Handle<PriorityByDistance> self(this);
    entity.SetPriorityCallback([self](Engine::Net::Connection& connection, int skipped) {
        const PriorityByDistance* priority = self.Get();
        // Gone with its object: the layer's own order.
        return priority ? priority->CalculateStatePriority(&connection, skipped) : static_cast<float>(skipped + 1);
    });
}
