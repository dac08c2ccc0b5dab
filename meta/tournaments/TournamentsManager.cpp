/*
 * Joins the tournament requests sent to the backend with the local tournament store and formats
 * tournament times for the screens. Banners are fetched by query, filtered against the store and
 * cached for a limited time; mission rewards are written into the store when their reply arrives.
 * The tournament context flag and the last selected id are only passed through to the context
 * classes that hold them. RefreshTournamentTime is a routine that keeps one text up to date until
 * the tournament closes or the text is gone.
 */
#include "meta/tournaments/TournamentsManager.h"

#include <stdexcept>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/query/GQLModelsHelper.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/game/TextUtils.h"
#include "match/core/data/MatchContext.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentDataUtils.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;
using Ruvo::Infrastructure::Services::MatchContext;

// Exists for its side effect: initializing it registers the reset handler during static
// initialization, so no one has to call it. The value itself is never read.
[[maybe_unused]] const bool g_resetRegisteredTournamentsManager = [] {
    Engine::Runtime::AddResetHandler("TournamentsManager", [] { TournamentsManager::ResetStaticState(); });
    return true;
}();

}  // namespace

template <class T>
ItemsListCacheEntry<T>::ItemsListCacheEntry(std::vector<T> items, double cacheDuration)
    : Items(std::move(items)), CacheExpirationTime(Engine::Time::RealtimeSinceStartup() + cacheDuration) {}

template <class T>
bool ItemsListCacheEntry<T>::IsExpired() const {
    return CacheExpirationTime < Engine::Time::RealtimeSinceStartup();
}

// The members are defined in this source file, so other files can link only against the
// instantiations listed here. A cache of another item type needs its own line.
template struct ItemsListCacheEntry<TournamentBanner>;

bool TournamentsManager::IsTournamentContext() { return TournamentContext::IsTournamentContext(); }
void TournamentsManager::SetIsTournamentContext(bool value) { TournamentContext::SetTournamentContext(value); }

std::string TournamentsManager::LastSelectedTournamentId() { return MatchContext::LastSelectedTournamentId(); }
void TournamentsManager::SetLastSelectedTournamentId(const std::string& id) {
    MatchContext::SetLastSelectedTournamentId(id);
}

TournamentDataClone TournamentsManager::LastSelectedTournamentData() {
    const std::string id = LastSelectedTournamentId();
    if (id.empty()) throw std::logic_error("Last selected tournament was not set");
    // The id alone is remembered, so the data is looked up afresh on each call and reflects the
    // store's present contents.
    return TournamentDataUtils::GetDataByTournamentId(id);
}

Engine::Promise<void> TournamentsManager::GetTournamentMissionRewards(const std::string& tournamentId) {
    return std::make_shared<TournamentMissionRewardsRequest>(tournamentId)
        ->Send()
        .Then([tournamentId](const TournamentMissionRewardsResponse& reply) {
            // Thrown before the store is touched, so rewards already held for the tournament are
            // kept when a reply has none.
            if (!reply.rewards_data) throw std::runtime_error("No mission rewards in the reply for " + tournamentId);
            TournamentDataUtils::SetMatchTypeRewardsData(tournamentId, *reply.rewards_data);
        });
}

// Only sends the request; the store is not updated here, so the caller has to act on the reply.
Engine::Promise<TournamentClaimResponse> TournamentsManager::ClaimTournamentMissionRewardPromise(
    const std::string& tournamentId, bool isLocal, const std::string& matchTypeId) {
    return std::make_shared<ClaimTournamentMatchRequest>(tournamentId, matchTypeId, isLocal)->Send();
}

Engine::Promise<std::vector<TournamentBanner>> TournamentsManager::GetTournamentBanners() {
    if (_bannersCache && !_bannersCache->IsExpired())
        return Engine::Promise<std::vector<TournamentBanner>>::Resolved(_bannersCache->Items);
    return Helper::GQL<TournamentBanner>("from tournament_banner", Helper::FetchType::ClientOnly)
        .Then([](const Helper::Response<TournamentBanner>& reply) {
            if (reply.IsError()) throw std::runtime_error("Query \"from tournament_banner\" failed: " + *reply.error);
            std::vector<TournamentBanner> valid;
            for (const TournamentBanner& b : reply.items.value_or(std::vector<TournamentBanner>{}))
                if (GetIsBannerValid(b)) valid.push_back(b);
            // An empty result is cached too, so the query is not repeated until the entry expires.
            // Validity is judged at fetch time and not again for cached banners.
            _bannersCache.emplace(valid, MAX_BANNERS_CACHE_TIME_SECONDS);
            return valid;
        });
}

// The regular target id wins, and the local one is used only when it is empty. A banner counts if
// its tournament is in the store and either takes registrations or is still open for a player with
// a ticket.
bool TournamentsManager::GetIsBannerValid(const TournamentBanner& banner) {
    const std::string& target =
        banner.target_tournament_id.empty() ? banner.target_local_tournament_id : banner.target_tournament_id;
    if (!TournamentDataUtils::IsTournamentIdExist(target)) return false;
    const TournamentDataClone t = TournamentDataUtils::GetDataByTournamentId(target);
    return t.IsRegistrationAllowed() || (t.HasTicket && !t.IsClosed());
}

std::string TournamentsManager::TournamentTimeText(const TournamentDataClone& tournament,
                                                   const std::string& prefixColorHex, const std::string& timeColorHex) {
    if (tournament.IsClosed()) return "<color=#" + prefixColorHex + ">ENDED</color>";
    const bool started = tournament.IsStarted();
    // Counts down to the end once started and to the start before that, so the label and the
    // target switch together.
    const LocalTime target = started ? tournament.EndTime : tournament.StartTime;
    const double seconds = std::chrono::duration<double>(target - Engine::Time::WallNow()).count();
    return "<color=#" + prefixColorHex + ">" + (started ? "Ends " : "Starts ") + "</color>" +
           Utilities::TextUtils::GetHumanizedTimeString(seconds, false, prefixColorHex, timeColorHex);
}

// Everything but the text is taken by value, because the routine outlives the call that starts it
// and references could dangle after the first wait.
Engine::Routine TournamentsManager::RefreshTournamentTime(Engine::UI::Text* text, TournamentDataClone tournament,
                                                          std::string prefixColorHex, std::string timeColorHex) {
    Engine::Handle<Engine::UI::Text> handle(text);
    // Local tournaments get a fixed text once, with no countdown to refresh.
    if (tournament.IsLocal) {
        if (auto* t = handle.Get())
            t->SetText(tournament.IsClosed() ? Ruvo::Tournaments::LocalTournamentsManager::LOCAL_TOURNAMENT_ENDED
                                             : Ruvo::Tournaments::LocalTournamentsManager::LOCAL_TOURNAMENT_ENDS_SOON);
        co_return;
    }
    for (;;) {
        // Looked up again on every pass, as the text may have been destroyed during the one-second
        // wait.
        auto* t = handle.Get();
        if (!t) co_return;
        t->SetText(TournamentTimeText(tournament, prefixColorHex, timeColorHex));
        // Checked after the text is set, so the ENDED label is written before the routine stops.
        if (tournament.IsClosed()) co_return;
        co_await Engine::WaitForSeconds{1.0f};
    }
}

void TournamentTicketUpdateMessage::OnReceive() {
    Engine::Log::Error("GOT TICKET UPDATE: T_ID: " + tournament_id + " FINAL_RANK: " + std::to_string(final_rank));
}

// Has no guard against repeated calls; InstallTournaments keeps the flag for that.
void TournamentsManager::RegisterMessages() {
    Harlo::Quindle::Lobby::QuindleLobbyClient::RegisterMessage<TournamentTicketUpdateMessage>();
}

// Clears only the banner cache, as the selected id and the context flag are held by other classes.
void TournamentsManager::ResetStaticState() { _bannersCache.reset(); }

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
