#pragma once
// Values the client's analytics events carry that belong to screens and stores of other
// subsystems: each owner installs its own. Until then each answers its harmless value.
#include <functional>
#include <string>

class AnalyticsSources {
public:
    // The daily bonus box can be claimed now (the daily bonus).
    static inline std::function<bool()> HasDailyBoxReward = [] { return false; };
    // The lobby's count of character notifications (the lobby menu's helper).
    static inline std::function<int()> LobbyRuvanNotificationCount = [] { return 0; };
    // One character's notification count, by character id.
    static inline std::function<int(const std::string& ruvanId)> RuvanNotificationCount = [](const std::string&) {
        return 0;
    };
    // The tournament the player last selected ("" for none).
    static inline std::function<std::string()> LastSelectedTournamentId = [] { return std::string(); };
    // The road the roads screen shows now: 0 Xp, 1 Stars, 2 Ruvan.
    static inline std::function<int()> CurrentRoadType = [] { return 0; };
};
