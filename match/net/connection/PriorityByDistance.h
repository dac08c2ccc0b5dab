#pragma once
// The replication priority of a networked entity toward one connection: the nearer the
// connection's player, the higher. The connection's user data is its player entity (the
// connect-player flow sets it); a connection without a living player sees every entity at the
// base priority. Main thread only.
#include "engine/core/Object.h"

namespace Engine::Net {
class Connection;
class NetEntity;
class NetEvent;
}  // namespace Engine::Net

class PriorityByDistance : public Engine::Component {
public:
    static constexpr float BasePriority = 1000.0f;

    bool Always() const { return true; }
    // 1000 - the distance to the connection's player.
    float CalculateEventPriority(const Engine::Net::Connection* connection, const Engine::Net::NetEvent* event) const;
    // skipped - the distance + 1000, skipped: the updates the layer held back from that connection.
    float CalculateStatePriority(const Engine::Net::Connection* connection, int skipped) const;
    // 0 without a connection, a player entity in its user data or a living player; else the
    // distance between this object and that player, rounded to the nearest whole number.
    int CalcDistanceTo(const Engine::Net::Connection* connection) const;

    // Makes this component the entity's state priority while both exist.
    void Attach(Engine::Net::NetEntity& entity);
};
