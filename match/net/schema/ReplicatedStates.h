#pragma once
// The four replicated states, as typed interfaces over an entity's state. Every
// property has priority 1 and the filter everyone, except the player's Speed, which
// the controlling client keeps for itself (everyone except the controller).
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/SchemaLimits.h"
#include "match/net/schema/SchemaTable.h"

namespace Ruvo::Match::Net {

// Transform, interpolated, snapping beyond 1 unit: x and z in steps of 0.01 over the
// ground plane, the yaw in steps of 0.1 degree over -180..180 (the range the object's
// Euler angles come in). The height is not sent: every receiver keeps its copy's own
// height. All sent axes being packed, the tick packets code it as a delta against the
// recipient's last acknowledged value, a few bits a tick for a walking player instead of
// the 128 of four raw floats.
#define RUVO_PLAYER_STATE(X)                                                                               \
    X(Transform, Transform,                                                                                \
      Transform(Ground01(), NotSent(), Ground01(), NotSent(), Packed(12, 180.0f, -180.0f, 180.0f, 10.0f, 0.1f), \
                NotSent())                                                                                 \
          .WithInterpolation(1.0f))                                                                        \
    X(Float, Speed,                                                                                        \
      Float(Packed(11, 0.0f, 0.0f, 20.0f)).WithFilter(::Engine::Net::ReplicationFilter::EveryoneExceptController)) \
    X(Int, HP, Int(16, 0, 0, 50000))                                                                       \
    X(Token, WeaponToken, Token())                                                                         \
    X(Bool, IsInsideGrass, Bool())                                                                         \
    X(Bool, IsInvincible, Bool())                                                                          \
    X(Int, SuperShotChargeBar, Int(7, 0, 0, 100))                                                          \
    X(Int, HPMax, Int(16, 0, 0, 50000))                                                                    \
    X(Bool, IsVisibleByAction, Bool())                                                                     \
    X(Int, TeamId, Int(6, 0, 0, Limits::TeamIdMax))                                                        \
    X(Int, Currency, Int(11, 0, 0, Limits::PlayerCurrencyMax))                                             \
    X(Bool, IsAlive, Bool())                                                                               \
    X(Int, BuffPickups, Int(6, 0, 0, 50))                                                                  \
    X(Bool, IsTeleporting, Bool())                                                                         \
    X(Bool, CanFire, Bool())                                                                               \
    X(Bool, IsDamageOverTimeActive, Bool())                                                                \
    X(Float, SpeedMax, Float(Packed(11, 0.0f, 0.0f, 20.0f)))                                               \
    X(Int, Id, Int(6, 0, 0, Limits::PlayerIdMax))                                                          \
    X(Int, Keys, Int(5, 0, 0, 20))
RUVO_NET_STATE(IPlayer, "Player", 41, NetworkTemplates::Player, RUVO_PLAYER_STATE)

#define RUVO_MATCH_TEAM_DATA_STATE(X)                     \
    X(Int, Id, Int(6, 0, 0, Limits::TeamIdMax))          \
    X(String, Name, String())                            \
    X(Int, Currency, Int(10, 0, 0, 1000))                \
    X(Trigger, BaseHit, Trigger())                       \
    X(Int, Score, Int(9, 0, 0, 500))
RUVO_NET_STATE(IMatchTeamData, "MatchTeamData", 42, NetworkTemplates::MatchTeamData, RUVO_MATCH_TEAM_DATA_STATE)

// TeamId −1: no team owns the controller.
#define RUVO_TERRITORY_CONTROLLER_STATE(X)                               \
    X(Int, TeamId, Int(6, 1, Limits::TeamIdNone, Limits::TeamIdMax))    \
    X(Bool, CanTakeDamage, Bool())                                      \
    X(Int, Hp, Int(15, 0, 0, 20000))                                    \
    X(Int, HpMax, Int(15, 0, 0, 20000))
RUVO_NET_STATE(ITerritoryController, "TerritoryController", 43, NetworkTemplates::TerritoryController,
               RUVO_TERRITORY_CONTROLLER_STATE)

// StormCenter: x and z in -50..50, y not sent. SafeRadius interpolated, snapping
// beyond 10 units.
#define RUVO_STORM_STATE(X)                                                                                    \
    X(Vector, StormCenter,                                                                                     \
      Vector(Packed(14, 50.0f, -50.0f, 50.0f), NotSent(), Packed(14, 50.0f, -50.0f, 50.0f)))                  \
    X(Float, SafeRadius, Float(Packed(16, 0.0f, 0.0f, 400.0f)).WithInterpolation(10.0f))
RUVO_NET_STATE(IStorm, "Storm", 44, NetworkTemplates::Storm, RUVO_STORM_STATE)

}  // namespace Ruvo::Match::Net
