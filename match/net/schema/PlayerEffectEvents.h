/*
 * Declares events that the server alone may send. Each property macro lists kind, name and
 * encoding, and the RUVO_NET_EVENT line after it turns that list into an event class with its own
 * id and sender rule. The ids identify the events and need not follow the order in the file.
 */
#pragma once
// Player effects (declared only), teleporting and the team base structures.
#include "match/net/schema/SchemaLimits.h"
#include "match/net/schema/SchemaTable.h"

namespace Ruvo::Match::Net {

// Six bits hold 64 values, enough for 0 to 50; raising the upper bound past 63 needs a seventh bit
// as well.
#define RUVO_PLAYER_EFFECT(X)                                \
    X(Int, PlayerId, Int(6, 0, 0, Limits::PlayerIdMax))     \
    X(Int, EffectId, Int(6, 0, 0, 50))
// Both effect events use the same list, so a property added to it appears in both.
RUVO_NET_EVENT(PlayerEffectStarted, 39, OnlyServer, false, RUVO_PLAYER_EFFECT)
RUVO_NET_EVENT(PlayerEffectEnded, 40, OnlyServer, false, RUVO_PLAYER_EFFECT)

#define RUVO_PLAYER_TELEPORT_EVENT(X)                                                   \
    X(Vector, From, GroundVector(Ground01()))                                          \
    X(Vector, To, GroundVector(Ground01()))                                            \
    X(Entity, Player, Entity())                                                        \
    X(Float, TeleportOriginServerTime, Float(Packed(18, 0.0f, 0.0f, 2048.0f)))         \
    X(Float, TeleportDestinationServerTime, Float(Packed(18, 0.0f, 0.0f, 2048.0f)))
RUVO_NET_EVENT(PlayerTeleportEvent, 11, OnlyServer, true, RUVO_PLAYER_TELEPORT_EVENT)

// Status: bit i set when teleport pad i is enabled (no clamp).
#define RUVO_TELEPORTERS_STATUS_EVENT(X) X(Int, Status, PlainInt(32, 0))
RUVO_NET_EVENT(TeleportersStatusEvent, 12, OnlyServer, true, RUVO_TELEPORTERS_STATUS_EVENT)

#define RUVO_TEAM_BASE_STRUCTURE_STATUS_EVENT(X)                   \
    X(Int, Hp, Int(18, 0, 0, 200000))                             \
    X(Int, TeamId, Int(6, 0, 0, Limits::TeamIdMax))               \
    X(Int, TeamStructureId, Int(6, 0, 0, 50))
RUVO_NET_EVENT(TeamBaseStructureStatusEvent, 13, OnlyServer, false, RUVO_TEAM_BASE_STRUCTURE_STATUS_EVENT)

}  // namespace Ruvo::Match::Net
