/*
 * Declares the combat events as field lists that RUVO_NET_EVENT turns into event types. A client
 * sends one of the two fire requests, and the server answers with events of its own. An attack is
 * then followed by its id from creation through bounces to its end. A bounce can reach a client
 * before the creation it belongs to, which is why the client's attack record keeps early bounces
 * until the attack is known.
 */
#pragma once
// Combat: the two fire requests of a client, the server's confirmation of a shot,
// the creation, bounce and end of every attack object and the announcement of a kill.
#include "match/net/schema/SchemaLimits.h"
#include "match/net/schema/SchemaTable.h"

namespace Ruvo::Match::Net {

// Aim positions use 17 bits per ground axis in steps of 0.01: x = -12.34 is shifted by 350 and
// scaled by 100 to 33766, and the upper end, 70000, fits below 131072. Height is not sent. The
// server time covers 0 to 1500 in the same step size, so 754.25 travels as 75425 and the upper
// end, 150000, fits in 18 bits. A longer range or a finer step needs the bit count checked again.
#define RUVO_PLAYER_AIMED_FIRE_REQUEST_EVENT(X)      \
    X(Entity, Player, Entity())                     \
    X(Vector, AimPosition, GroundVector(Ground01())) \
    X(Bool, IsSupershot, Bool())                    \
    X(Float, ServerTime, Float(Packed(18, 0.0f, 0.0f, 1500.0f)))
// Only clients raise this request. Its first three fields are declared exactly as in
// PlayerFiredEvent, which goes the other way, so both directions keep the aim position on the same
// grid. The auto-aim request has no aim position but declares the server time identically, so a
// change to that range belongs in both requests.
RUVO_NET_EVENT(PlayerAimedFireRequestEvent, 2, OnlyClients, true, RUVO_PLAYER_AIMED_FIRE_REQUEST_EVENT)

#define RUVO_PLAYER_FIRED_EVENT(X)                   \
    X(Entity, Player, Entity())                     \
    X(Vector, AimPosition, GroundVector(Ground01())) \
    X(Bool, IsSupershot, Bool())
RUVO_NET_EVENT(PlayerFiredEvent, 3, OnlyServer, true, RUVO_PLAYER_FIRED_EVENT)

#define RUVO_PLAYER_KILLED_EVENT(X)                                  \
    X(String, KillerName, String())                                 \
    X(String, DeadName, String())                                   \
    X(String, KillerRuvanId, String())                              \
    X(String, DeadRuvanId, String())                                \
    X(Int, KillerPlayerId, Int(6, 0, 0, Limits::PlayerIdMax))       \
    X(Int, DeadPlayerId, Int(6, 0, 0, Limits::PlayerIdMax))
RUVO_NET_EVENT(PlayerKilledEvent, 10, OnlyServer, true, RUVO_PLAYER_KILLED_EVENT)

#define RUVO_PLAYER_AUTO_AIM_FIRE_REQUEST_EVENT(X) \
    X(Entity, Player, Entity())                   \
    X(Bool, IsSupershot, Bool())                  \
    X(Float, ServerTime, Float(Packed(18, 0.0f, 0.0f, 1500.0f)))
RUVO_NET_EVENT(PlayerAutoAimFireRequestEvent, 19, OnlyClients, true, RUVO_PLAYER_AUTO_AIM_FIRE_REQUEST_EVENT)

// Attack ids wrap (see Limits::AttackIdCount).
#define RUVO_ATTACK_BOUNCED(X)                                                   \
    X(Int, Id, Int(14, 0, 0, Limits::AttackIdMax).Wrapping())                   \
    X(Vector, BouncePosition, Vector(Ground01(), Raw(), Ground01()))            \
    X(Vector, AimPosition, Vector(Ground01(), Raw(), Ground01()))               \
    X(Int, BounceCount, Int(5, 0, 0, 30))
RUVO_NET_EVENT(AttackBounced, 20, OnlyServer, true, RUVO_ATTACK_BOUNCED)

// Rotation: the yaw in whole degrees, 0 to 359.
#define RUVO_ATTACK_CREATED(X)                                                       \
    X(Int, Id, Int(14, 0, 0, Limits::AttackIdMax).Wrapping())                       \
    X(Entity, Shooter, Entity())                                                    \
    X(Bool, IsSuperShot, Bool())                                                    \
    X(Int, SpawnServerFrame, PlainInt())                                            \
    X(Vector, SpawnPosition, GroundVector(Ground01()))                              \
    X(Vector, DeviationFromMuzzle, GroundVector(Packed(8, 1.0f, -1.0f, 1.0f)))      \
    X(Vector, AimPosition, GroundVector(Ground01()))                                \
    X(Rotation, Rotation, Rotation(NotSent(), Unclamped(9, 0.0f, 1.0f, 1.0f), NotSent()))
RUVO_NET_EVENT(AttackCreated, 23, OnlyServer, false, RUVO_ATTACK_CREATED)

#define RUVO_ATTACK_ENDED(X)                                             \
    X(Int, Id, Int(14, 0, 0, Limits::AttackIdMax).Wrapping())           \
    X(Bool, DidHit, Bool())                                             \
    X(Vector, Position, GroundVector(Ground01()))                       \
    X(Int, HitDestructibleId, Int(10, 0, -1, Limits::DestructibleIdMax))
RUVO_NET_EVENT(AttackEnded, 24, OnlyServer, false, RUVO_ATTACK_ENDED)

}  // namespace Ruvo::Match::Net
