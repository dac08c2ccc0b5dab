#pragma once
// The client's one list of tournaments: the account's online tournaments from
// "get_account_tournament_list" and the local tournaments (inserted at the front, kept across
// reloads), with an id map, a ticket map and three category lists of positions, rebuilt after
// every load and every ticket added on the client. Every operation that changes a tournament
// returns the copy made after the change; callers never hold references into the list. A reload
// goes out at most once every 600 s of real time. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Promise.h"
#include "meta/tournaments/TournamentDataClone.h"
#include "meta/tournaments/TournamentMessages.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

class TournamentDataUtils {
public:
    static constexpr double TOURNAMENT_LIST_CACHE_LIFETIME_SECONDS = 600;
    static constexpr size_t MAX_CLOSED_TOURNAMENTS_TO_DISPLAY = 10;

    struct EndTimeAndTournamentIndex {
        LocalTime EndTime;
        int Index = 0;
    };

    static inline std::vector<int> OpenRegisteredTournamentsListIndices;
    static inline std::vector<int> OpenNonRegisteredTournamentsListIndices;
    static inline std::vector<int> EndedTournamentsListIndices;

    // True after a reload; false at once (nothing sent) within 600 s of the last one.
    static Engine::Promise<bool> LoadTournamentsData();
    // Takes a list reply in (what the load does on its reply); throws on a failed status with
    // "Failed to get tournament list: <status name>: <reason>".
    static void ApplyTournamentList(const TournamentListResponse& reply);
    static void AllowReinitialization();
    static void AddLocalTournament(TournamentData data);
    static void SetTournamentReferencesAndCategoryIndices();

    static TournamentDataClone GetDataByTournamentIndex(int position);
    static TournamentDataClone GetDataByTournamentId(const std::string& id);
    static TournamentDataClone GetDataByTicketId(const std::string& ticketId);
    static bool GetIsTournamentDataExists(const std::string& id);
    static bool IsTournamentIdExist(const std::string& id) { return GetIsTournamentDataExists(id); }
    static bool IsTournamentDataExist(const std::string& id) { return GetIsTournamentDataExists(id); }
    static TournamentDataClone GetClonedData(const TournamentData& data);
    static std::map<std::string, int32_t> GetMatchCountsWithoutZeroValues(const std::map<std::string, int32_t>& counts);
    static size_t Count() { return _tournamentsCache.size(); }

    static TournamentDataClone ApplyMatchResults(const std::string& id, int diamonds, int kills);
    static TournamentDataClone SetRankInTicket(const std::string& id, int rank);
    static TournamentDataClone SetMatchTypeRewardClaimed(const std::string& id, const std::string& matchType);
    static TournamentDataClone IncrementPlayedMatchType(const std::string& id, const std::string& matchType);
    static TournamentDataClone SetTournamentAsBlockedForAccount(const std::string& id);
    static TournamentDataClone SetLocalTournamentAsClosed(const std::string& id);
    static TournamentDataClone AddTicketLocally(const std::string& id, const std::string& ticketId);
    static void SetMatchTypeRewardsData(const std::string& id, const std::vector<MissionRewardData>& rewards);

    // Empties everything, as at program start (a reset handler does this for every runtime).
    static void ResetStaticState();

private:
    static TournamentData& ById(const std::string& id);
    static TournamentData& WithTicket(const std::string& id);

    static inline std::vector<TournamentData> _tournamentsCache;
    static inline std::map<std::string, int> _referenceByTournamentId;
    static inline std::map<std::string, int> _referenceByTicketId;
    static inline double _nextLoadTime = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
