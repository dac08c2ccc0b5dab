#pragma once
// Team ids of a match. Real teams are 0 to n - 1 (n = 4 in territory control, else 2); in solo
// matches every regular player gets its own id from 1 upwards.
namespace Ruvo::Match {

struct MatchTeamIds {
    static constexpr int NPC_TEAM_ID = 50;
    static constexpr int ENVIRONMENT_TEAM_ID = 49;
    static constexpr int TEAM_ID_NOT_SET = -1;
};

}  // namespace Ruvo::Match
