#pragma once
// Pickups: the layout snapshot for one connection, bursts of new pickups (a shared
// spawn point and a scatter seed), collections per grid cell and the winner's
// collection of all currency.
#include "match/net/schema/SchemaLimits.h"
#include "match/net/schema/SchemaTable.h"

namespace Ruvo::Match::Net {

// Positions: a PickupPositionsToken.
#define RUVO_PICKUP_LAYOUT_CREATED(X)  \
    X(Int, TypeId, Int(6, 0, 0, 50))  \
    X(Token, Positions, Token())
RUVO_NET_EVENT(PickupLayoutCreated, 26, OnlyServer, false, RUVO_PICKUP_LAYOUT_CREATED)

// Position on the quarter-unit grid.
#define RUVO_PICKUPS_CREATED(X)                                                \
    X(Int, TypeId, Int(6, 0, 0, 50))                                          \
    X(Int, SourceId, Int(3, 0, 0, 7))                                         \
    X(Vector, Position, GroundVector(Ground(12, 4.0f, 0.25f)))                \
    X(Int, RandomSeed, Int(7, 0, 0, 100))                                     \
    X(Float, InteractibleTime, Float(Packed(18, 0.0f, 0.0f, 2048.0f)))        \
    X(Int, Amount, Int(7, 0, 0, 100))                                         \
    X(Entity, AutoCollector, Entity())                                        \
    X(Bool, AreAutoCollected, Bool())
RUVO_NET_EVENT(PickupsCreated, 25, OnlyServer, false, RUVO_PICKUPS_CREATED)

// Position: the grid cell in whole units. Amount: as many as one cell can hold (one
// static burst alone puts up to 100 pickups in one cell).
#define RUVO_PICKUPS_COLLECTED(X)                                              \
    X(Vector, Position, GroundVector(Ground(10, 1.0f, 1.0f)))                 \
    X(Float, PickupTime, Float(Packed(18, 0.0f, 0.0f, 2048.0f)))              \
    X(Entity, Collector, Entity())                                            \
    X(Int, Amount, Int(10, 0, 0, Limits::PickupsPerCellMax))
RUVO_NET_EVENT(PickupsCollected, 27, OnlyServer, false, RUVO_PICKUPS_COLLECTED)

// The currencies hold all a player can carry (10 bits would stop at 1000).
#define RUVO_PICKUPS_AUTO_COLLECT_ALL_CURRENCY(X)                               \
    X(Entity, Collector, Entity())                                             \
    X(Int, CurrencyBefore, Int(11, 0, 0, Limits::PlayerCurrencyMax))           \
    X(Int, CurrencyAfter, Int(11, 0, 0, Limits::PlayerCurrencyMax))            \
    X(Int, CurrencyWinnerBonus, Int(8, 0, 0, 200))
RUVO_NET_EVENT(PickupsAutoCollectAllCurrency, 28, OnlyServer, false, RUVO_PICKUPS_AUTO_COLLECT_ALL_CURRENCY)

}  // namespace Ruvo::Match::Net
