#pragma once
// Ids of the networked entity templates.
#include <cstdint>

namespace Ruvo::Match::Net::NetworkTemplates {

inline constexpr uint16_t Storm = 1;
inline constexpr uint16_t MatchTeamData = 2;
inline constexpr uint16_t Player = 3;
inline constexpr uint16_t TerritoryController = 4;

}  // namespace Ruvo::Match::Net::NetworkTemplates
