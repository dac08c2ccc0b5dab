#pragma once
// The client's memory of the road into a match: the match type selected in the lobby, the
// last started match (its type, whether it was a tournament match, its arena layout seed) and
// the last selected tournament. Everything but the started match type is a preference that
// survives restarts; the started match type lives in memory only. Main thread only.
#include <string>

namespace Ruvo::Data {
class MatchTypeData;
}

namespace Ruvo::Infrastructure::Services {

class MatchContext {
public:
    static constexpr const char* LastMatchIsTournamentKey = "last_match_is_tournament";
    // Our own key for the seed (the other three keys are shared with older builds).
    static constexpr const char* LastMatchArenaSeedKey = "last_match_arena_layout_seed";
    static constexpr const char* LastLobbySelectedMatchTypeKey = "LastMatchType";
    static constexpr const char* LastSelectedTournamentKey = "LastSelectedTournament";

    static const std::string& LastStartedMatchTypeId() { return _lastStartedMatchTypeId; }
    static void SetLastStartedMatchTypeId(const std::string& id) { _lastStartedMatchTypeId = id; }
    static bool IsLastStartedMatchTypeIdSet() { return !_lastStartedMatchTypeId.empty(); }

    static std::string LobbySelectedMatchTypeId();
    static void SetLobbySelectedMatchTypeId(const std::string& id);
    static bool IsLastLobbySelectedMatchTypeSet() { return !LobbySelectedMatchTypeId().empty(); }
    // The lobby type's position in the match settings store; 0 when none is selected.
    static int LobbySelectedMatchTypeIndex();

    static bool LastStartedMatchIsTournament();
    static void SetLastStartedMatchIsTournament(bool value);
    static std::string LastSelectedTournamentId();
    static void SetLastSelectedTournamentId(const std::string& id);
    static int LastArenaLayoutSeed();
    static void SetLastArenaLayoutSeed(int seed);

    static void SetLobbySelectedMatchType(const std::string& matchTypeId) { SetLobbySelectedMatchTypeId(matchTypeId); }
    // Seed, tournament flag, started type; a match that is not a tournament match also becomes
    // the lobby's selection.
    static void SetStartedMatchTypeData(const std::string& matchTypeId, bool isTournamentMatch, int arenaSeed);
    // Makes sure the lobby selection is a type the selection rules allow.
    static void InitializeLobbySelectedMatchType();
    // Throw std::logic_error "Started match type is not set" / "Lobby match type is not set".
    static Data::MatchTypeData* GetStartedMatchTypeData();
    static Data::MatchTypeData* GetLobbySelectedTypeData();

    // Tests and the runtime's reset: memory state and preference caches dropped.
    static void ResetForTesting();

private:
    static inline std::string _lastStartedMatchTypeId;
};

}  // namespace Ruvo::Infrastructure::Services
