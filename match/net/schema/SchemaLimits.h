#pragma once
// Ranges of the schema's values that more than one table, or the code around the
// tables, must agree on.
#include <cstdint>

namespace Ruvo::Match::Net::Limits {

// Attack ids travel modulo this many values: the authority's attack counter grows
// for the whole process, so the wire id wraps instead of sticking at its top.
inline constexpr int32_t AttackIdCount = 10000;
inline constexpr int32_t AttackIdMax = AttackIdCount - 1;
// A destructible's id is its index in the arena's list of all destructibles; an
// arena may hold up to 1001 of them.
inline constexpr int32_t DestructibleIdMax = 1000;
// Match player ids are given from 1 upwards; 0 is no player.
inline constexpr int32_t PlayerIdMax = 63;
// Team ids: the real teams from 0, the environment 49, the non-player team 50; −1
// stands for no team (not set, or no winner).
inline constexpr int32_t TeamIdNone = -1;
inline constexpr int32_t TeamIdMax = 50;
// The most currency a player can carry.
inline constexpr int32_t PlayerCurrencyMax = 2000;
// Pickups the server may collect in one grid cell in one pass: a burst from a static
// source (up to 100) lies in one cell, and several can pile up there.
inline constexpr int32_t PickupsPerCellMax = 1023;

// Packing limits of every state.
inline constexpr int StatePacketMaxBits = 512;
inline constexpr int StatePacketMaxProperties = 16;
inline constexpr int StatePacketMaxPropertiesBits = 5;

}  // namespace Ruvo::Match::Net::Limits
