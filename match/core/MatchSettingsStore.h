#pragma once
// The match settings rows by match type: the client's view of each row for the screens, the
// in-match client and local play, and (on the phone) the full rows for configurations it
// writes itself. Filled at each login on the phone and once per match on a dedicated server.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "match/core/config/MatchSettings.h"

namespace Ruvo::Match {

struct ClientSingleMatchSettings {
    int CurrencyRequiredForVictory = 0;
    int StructureHp = 0;
    std::array<int, 3> StructureSafeLevels{};
    int InitialCurrencyInStructure = 0;
    float RespawnCooldown = 0.0f;
    int CratesHp = 0;
    float PlayerModelsScale = 0.0f;
    bool IsAutoUnlocked = false;
    int OrderInClient = 0;

    static ClientSingleMatchSettings From(const MatchSettings& row);
};

class MatchSettingsStore {
public:
    // The extra row the phone adds to the login reply's rows.
    static MatchSettings TrainingLoginRow();

    static void SetData(const std::vector<MatchSettings>& settings);
    // The match type must be present; a missing one is an error raised to the caller.
    static const ClientSingleMatchSettings& GetMatchSettings(bool isTournament, const std::string& matchType);
    static std::vector<std::string> GetAutoUnlockedMatchTypes();
    static int GetMatchSettingsIndexById(const std::string& id);

    static const std::vector<std::string>& MatchTypesByOrder() { return _matchTypesByOrder; }
    static const std::map<std::string, MatchSettings>& LocalPlayAuthorityRegularMatchSettings() {
        return _localPlayAuthorityRegularMatchSettings;
    }
    static const std::map<std::string, MatchSettings>& LocalPlayAuthorityTournamentMatchSettings() {
        return _localPlayAuthorityTournamentMatchSettings;
    }

    static void ResetForTesting();

private:
    static inline std::map<std::string, ClientSingleMatchSettings> _regularMatchSettings;
    static inline std::map<std::string, ClientSingleMatchSettings> _tournamentMatchSettings;
    static inline std::vector<std::string> _matchTypesByOrder;
    static inline std::map<std::string, MatchSettings> _localPlayAuthorityRegularMatchSettings;
    static inline std::map<std::string, MatchSettings> _localPlayAuthorityTournamentMatchSettings;
};

}  // namespace Ruvo::Match
