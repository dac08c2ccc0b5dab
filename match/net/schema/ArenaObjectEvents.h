/*
 * Declares each arena event as a field list that RUVO_NET_EVENT turns into an event sent only by
 * the server. A creation event carries the full starting state of a crate or non-player entity,
 * and the later hit point, visibility and destruction events repeat just its id and what changed.
 * The id range must therefore stay the same in all events of one kind of object, or an update
 * could not name everything that was created. Destroyed destructibles travel as a token of ids
 * instead, both singly and as the whole list.
 */
#pragma once
// The arena's crates, destructibles, doors and non-player entities, from the
// authority to the clients.
#include "match/net/schema/SchemaLimits.h"
#include "match/net/schema/SchemaTable.h"

namespace Ruvo::Match::Net {

// Position in steps of 0.1.
#define RUVO_ARENA_CRATE_CREATED(X)                                                             \
    X(Int, Id, Int(6, 0, 0, 50))                                                               \
    X(Vector, Position, Vector(Ground(13, 10.0f, 0.1f), NotSent(), Ground(13, 10.0f, 0.1f)))   \
    X(Int, CrateType, Int(5, 0, 0, 20))                                                        \
    X(Int, Hp, Int(13, 0, 0, 8000))                                                            \
    X(Int, HpMax, Int(13, 0, 0, 8000))                                                         \
    X(Bool, IsVisible, Bool())
// Bits and range have to fit together: 6 bits hold 0 to 63 for ids up to 50, and 13 bits hold 0 to
// 8191 for hit points up to 8000. The setter clamps, so 9000 hit points would be sent as 8000. On
// the ground axes 350 is added before scaling by 10: x = 12.5 becomes 3625 and reads back as 12.5,
// while the largest value, 7000, still fits in 13 bits. Height is not sent, so a receiver cannot
// take it from this event.
RUVO_NET_EVENT(ArenaCrateCreated, 29, OnlyServer, false, RUVO_ARENA_CRATE_CREATED)

#define RUVO_ARENA_CRATE_HP_UPDATE(X) \
    X(Int, Id, Int(6, 0, 0, 50))     \
    X(Int, Hp, Int(13, 0, 0, 8000))
RUVO_NET_EVENT(ArenaCrateHpUpdate, 30, OnlyServer, false, RUVO_ARENA_CRATE_HP_UPDATE)

#define RUVO_ARENA_CRATE_DESTROYED(X) \
    X(Int, Id, Int(6, 0, 0, 50))     \
    X(Entity, Destroyer, Entity())
RUVO_NET_EVENT(ArenaCrateDestroyed, 31, OnlyServer, false, RUVO_ARENA_CRATE_DESTROYED)

#define RUVO_ARENA_CRATE_VISIBILITY_UPDATE(X) \
    X(Int, Id, Int(6, 0, 0, 50))             \
    X(Bool, IsVisible, Bool())
RUVO_NET_EVENT(ArenaCrateVisibilityUpdate, 38, OnlyServer, false, RUVO_ARENA_CRATE_VISIBILITY_UPDATE)

// A DestructiblesIdsToken with exactly one id.
#define RUVO_DESTRUCTIBLE_DESTROYED_EVENT(X) X(Token, DestructiblesIds, Token())
RUVO_NET_EVENT(DestructibleDestroyedEvent, 6, OnlyServer, false, RUVO_DESTRUCTIBLE_DESTROYED_EVENT)

// Id: every destructible index an arena can have (0..50 would clamp higher indexes
// onto 50).
#define RUVO_DESTRUCTIBLE_HP_UPDATE(X)                              \
    X(Int, Id, Int(10, 0, 0, Limits::DestructibleIdMax))           \
    X(Int, Hp, Int(18, 0, 0, 200000))
RUVO_NET_EVENT(DestructibleHpUpdate, 14, OnlyServer, false, RUVO_DESTRUCTIBLE_HP_UPDATE)

// Every destroyed id, ascending; may be empty.
#define RUVO_ALREADY_DESTROYED_DESTRUCTIBLES_EVENT(X) X(Token, DestructiblesIds, Token())
RUVO_NET_EVENT(AlreadyDestroyedDestructiblesEvent, 15, OnlyServer, false, RUVO_ALREADY_DESTROYED_DESTRUCTIBLES_EVENT)

#define RUVO_DOOR_STATUS_UPDATE(X)  \
    X(Int, Id, Int(8, 0, 0, 255))  \
    X(Bool, IsOpened, Bool())
RUVO_NET_EVENT(DoorStatusUpdate, 33, OnlyServer, false, RUVO_DOOR_STATUS_UPDATE)

// Position in steps of 0.25; the heading in steps of 15 degrees.
#define RUVO_NONE_PLAYER_ENTITY_CREATED(X)                                                       \
    X(Int, Id, Int(10, 0, 0, 1023))                                                             \
    X(Int, Type, Int(4, 0, 0, 15))                                                              \
    X(Int, Hp, Int(16, 0, 0, 65000))                                                            \
    X(Int, HpMax, Int(16, 0, 0, 65000))                                                         \
    X(Vector, Position, GroundVector(Ground(12, 4.0f, 0.25f)))                                  \
    X(Rotation, Rotation, Rotation(NotSent(), Unclamped(5, 0.0f, 1.0f / 15.0f, 15.0f), NotSent()))
RUVO_NET_EVENT(NonePlayerEntityCreated, 34, OnlyServer, false, RUVO_NONE_PLAYER_ENTITY_CREATED)

#define RUVO_NONE_PLAYER_ENTITY_DESTROYED(X) X(Int, Id, Int(10, 0, 0, 1023))
RUVO_NET_EVENT(NonePlayerEntityDestroyed, 35, OnlyServer, false, RUVO_NONE_PLAYER_ENTITY_DESTROYED)

#define RUVO_NONE_PLAYER_ENTITY_HP_UPDATE(X) \
    X(Int, Id, Int(10, 0, 0, 1023))         \
    X(Int, Hp, Int(16, 0, 0, 65000))
RUVO_NET_EVENT(NonePlayerEntityHpUpdate, 36, OnlyServer, false, RUVO_NONE_PLAYER_ENTITY_HP_UPDATE)

}  // namespace Ruvo::Match::Net
