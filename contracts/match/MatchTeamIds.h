#pragma once
// Team ids every match subsystem compares: the teams manager's constants. Player teams are small
// numbers from 0; the schema carries 0..50.
namespace Ruvo::Match {

struct MatchTeamIds {
    // No team: a player entity that is not attached yet, a territory controller nobody holds.
    static constexpr int TEAM_ID_NOT_SET = -1;
    // Crates, destructibles and non-player entities: a team no player belongs to, so every
    // player and every turret counts them as enemies.
    static constexpr int ENVIRONMENT_TEAM_ID = 49;
    // Every NPC player of a solo match.
    static constexpr int NPC_TEAM_ID = 50;
};

}  // namespace Ruvo::Match
