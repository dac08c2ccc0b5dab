#pragma once
// What the tournament screens share: whether the player is inside them (the tournament
// context), the last selected tournament, the mission reward pictures and claims, the banners
// (cached for 180 s), the once-a-second time text of a tournament, and the generic message
// "tournament_ticket_update". Main thread only.
#include <string>
#include <vector>

#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "meta/tournaments/TournamentDataClone.h"
#include "meta/tournaments/TournamentMessages.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

template <class T>
struct ItemsListCacheEntry {
    std::vector<T> Items;
    double CacheExpirationTime = 0;  // real seconds since the application started
    ItemsListCacheEntry(std::vector<T> items, double cacheDuration);
    bool IsExpired() const;
};

class TournamentsManager {
public:
    static constexpr double MAX_BANNERS_CACHE_TIME_SECONDS = 180;
    static constexpr const char* CALCULATING_RESULTS_STATUS = "calculating_results";
    static constexpr const char* FREE_TEXT = "FREE";

    // Kept in the tournament context the shell and the loading screens read (cleared by a reset).
    static bool IsTournamentContext();
    static void SetIsTournamentContext(bool value);

    static std::string LastSelectedTournamentId();
    static void SetLastSelectedTournamentId(const std::string& id);
    // Throws "Last selected tournament was not set" when none is stored, or the store's error.
    static TournamentDataClone LastSelectedTournamentData();

    // Fills the tournament's mission pictures from "get_tournament_match_rewards".
    static Engine::Promise<void> GetTournamentMissionRewards(const std::string& tournamentId);
    static Engine::Promise<TournamentClaimResponse> ClaimTournamentMissionRewardPromise(const std::string& tournamentId,
                                                                                       bool isLocal,
                                                                                       const std::string& matchTypeId);
    // The valid banners of "from tournament_banner", fetched at most once every 180 s.
    static Engine::Promise<std::vector<TournamentBanner>> GetTournamentBanners();
    static bool GetIsBannerValid(const TournamentBanner& banner);

    // Writes "Starts in ..."/"Ends in ..." into `text` once a second until the tournament closes
    // ("ENDED"); a local tournament gets "Ended" or "Ends soon..." once. The caller runs it on a
    // runner of its choice and stops it when the text is rebuilt.
    static Engine::Routine RefreshTournamentTime(Engine::UI::Text* text, TournamentDataClone tournament,
                                                 std::string prefixColorHex, std::string timeColorHex);
    // The time text of one moment (what each step of the routine writes).
    static std::string TournamentTimeText(const TournamentDataClone& tournament, const std::string& prefixColorHex,
                                          const std::string& timeColorHex);

    // Registers the ticket update message with the lobby client (once).
    static void RegisterMessages();

    static void ResetStaticState();

private:
    static inline std::optional<ItemsListCacheEntry<TournamentBanner>> _bannersCache;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
