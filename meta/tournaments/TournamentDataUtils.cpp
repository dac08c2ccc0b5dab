/*
 * Holds the tournaments in one vector and finds them through positions: two maps, by tournament id
 * and by ticket id, and three index lists for the categories. A load drops the online entries,
 * sends the request and appends the tournaments of the reply with their times moved to the device
 * clock. Since the maps and lists hold plain positions, a step that moves elements of the vector
 * must rebuild or shift them before the next lookup. The setters for one tournament find the entry
 * through ById or WithTicket and edit it in place.
 */
#include "meta/tournaments/TournamentDataUtils.h"

#include <algorithm>
#include <stdexcept>

#include "backend/lobby/QuindleLobbyClient.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

// The initialiser runs during static initialisation, so the handler is registered without a call
// from elsewhere. The bool exists to carry that side effect and is not read.
[[maybe_unused]] const bool g_resetRegisteredTournamentDataUtils = [] {
    Engine::Runtime::AddResetHandler("TournamentDataUtils", [] { TournamentDataUtils::ResetStaticState(); });
    return true;
}();

// Uses the reply's own timestamp as the zero point, so a device clock that differs from the
// backend's does not shift the result. With a start of 1000 and a response time of 940, the
// tournament starts 60 s after now; a negative difference gives a moment in the past.
LocalTime LocalFromBackend(LocalTime now, double backendTime, double responseTime) {
    return now + std::chrono::duration_cast<LocalTime::duration>(std::chrono::duration<double>(backendTime - responseTime));
}

}  // namespace

void TournamentDataUtils::ResetStaticState() {
    _tournamentsCache.clear();
    _referenceByTournamentId.clear();
    _referenceByTicketId.clear();
    OpenRegisteredTournamentsListIndices.clear();
    OpenNonRegisteredTournamentsListIndices.clear();
    EndedTournamentsListIndices.clear();
    _nextLoadTime = 0;
}

Engine::Promise<bool> TournamentDataUtils::LoadTournamentsData() {
    const double now = Engine::Time::RealtimeSinceStartup();
    if (now < _nextLoadTime) return Engine::Promise<bool>::Resolved(false);
    // Runs backwards because an erase moves the later elements down: the positions still to be
    // visited stay valid. The index is signed so that the loop can end below 0, also for an empty
    // list.
    for (int i = static_cast<int>(_tournamentsCache.size()) - 1; i >= 0; --i)
        if (!_tournamentsCache[size_t(i)].is_local) _tournamentsCache.erase(_tournamentsCache.begin() + i);
    // Lookups until the reply describe what is left, never past the end of the list.
    SetTournamentReferencesAndCategoryIndices();
    // Set before the reply arrives, so a second call while the request is under way resolves to
    // false and sends nothing.
    _nextLoadTime = now + TOURNAMENT_LIST_CACHE_LIFETIME_SECONDS;
    return std::make_shared<TournamentListRequest>()->Send().Then([](const TournamentListResponse& reply) {
        ApplyTournamentList(reply);
        return true;
    });
}

// Appends to what is in the list; LoadTournamentsData has already taken the earlier online entries
// out. The status is checked first, so a failed reply throws before the list is touched.
void TournamentDataUtils::ApplyTournamentList(const TournamentListResponse& reply) {
    if (!reply.IsSuccess())
        throw std::runtime_error(std::string("Failed to get tournament list: ") +
                                 Harlo::Quindle::Lobby::QuindleResponseStatusText(reply.status) + ": " +
                                 reply.reason.value_or(""));
    // Read once for the whole reply, so equal backend times give equal local times.
    const LocalTime now = Engine::Time::WallNow();
    // A reply without a list counts as an empty one. Each entry is a copy, which is why it can be
    // changed and moved into the list.
    for (TournamentData t : reply.tournaments.value_or(std::vector<TournamentData>{})) {
        t.StartTime = LocalFromBackend(now, t.start, reply.response_time);
        t.EndTime = LocalFromBackend(now, t.end, reply.response_time);
        // A loaded tournament starts without reward pictures; SetMatchTypeRewardsData puts them in
        // later.
        t.match_type_rewards.clear();
        _tournamentsCache.push_back(std::move(t));
    }
    SetTournamentReferencesAndCategoryIndices();
}

// Drops the local tournaments too, unlike a reload, and sets the load time to 0 so that the next
// load need not wait for the 600 s to pass.
void TournamentDataUtils::AllowReinitialization() {
    _nextLoadTime = 0;
    _tournamentsCache.clear();
    SetTournamentReferencesAndCategoryIndices();
}

// Rebuilds the maps and lists from scratch in one pass. The open and ended states depend on the
// time, so the categories are a snapshot of the moment of this call. If two entries share an id,
// the later position wins in the map.
void TournamentDataUtils::SetTournamentReferencesAndCategoryIndices() {
    _referenceByTournamentId.clear();
    _referenceByTicketId.clear();
    OpenRegisteredTournamentsListIndices.clear();
    OpenNonRegisteredTournamentsListIndices.clear();
    EndedTournamentsListIndices.clear();
    std::vector<EndTimeAndTournamentIndex> ended;
    for (int i = 0; i < static_cast<int>(_tournamentsCache.size()); ++i) {
        const TournamentData& t = _tournamentsCache[size_t(i)];
        _referenceByTournamentId[t.id] = i;
        if (t.HasTicket()) _referenceByTicketId[t.ticket->id] = i;
        if (t.HasTicket() && t.IsOpen()) OpenRegisteredTournamentsListIndices.push_back(i);
        if (t.IsRegistrationAllowed()) OpenNonRegisteredTournamentsListIndices.push_back(i);
        if (t.HasTicket() && t.IsClosed()) ended.push_back({t.EndTime, i});
    }
    // Latest end first, so that the cut below drops the oldest: of 12 ended tournaments the 10
    // most recent stay. Equal end times keep their order in the list.
    std::stable_sort(ended.begin(), ended.end(),
                     [](const EndTimeAndTournamentIndex& a, const EndTimeAndTournamentIndex& b) {
                         return a.EndTime > b.EndTime;
                     });
    if (ended.size() > MAX_CLOSED_TOURNAMENTS_TO_DISPLAY) ended.resize(MAX_CLOSED_TOURNAMENTS_TO_DISPLAY);
    for (const auto& e : ended) EndedTournamentsListIndices.push_back(e.Index);
}

// A known id is replaced at its position, so other positions stay valid. A new one goes to the
// front, which moves the rest up by one: position 3 becomes 4 in the maps and in the lists.
void TournamentDataUtils::AddLocalTournament(TournamentData data) {
    if (auto it = _referenceByTournamentId.find(data.id); it != _referenceByTournamentId.end()) {
        _tournamentsCache[size_t(it->second)] = std::move(data);
        return;
    }
    _tournamentsCache.insert(_tournamentsCache.begin(), std::move(data));
    for (auto* map : {&_referenceByTournamentId, &_referenceByTicketId})
        for (auto& [key, position] : *map) ++position;
    for (auto* list : {&OpenRegisteredTournamentsListIndices, &OpenNonRegisteredTournamentsListIndices,
                       &EndedTournamentsListIndices})
        for (int& position : *list) ++position;
    // Entered after the shift; if done before it, the new entry's position 0 would be raised to 1
    // as well.
    const TournamentData& added = _tournamentsCache.front();
    _referenceByTournamentId[added.id] = 0;
    if (added.HasTicket()) _referenceByTicketId[added.ticket->id] = 0;
    auto& list = added.IsClosed()    ? EndedTournamentsListIndices
                 : added.HasTicket() ? OpenRegisteredTournamentsListIndices
                                     : OpenNonRegisteredTournamentsListIndices;
    list.insert(list.begin(), 0);
}

TournamentDataClone TournamentDataUtils::GetDataByTournamentIndex(int position) {
    if (position < 0 || position >= static_cast<int>(_tournamentsCache.size()))
        throw std::out_of_range("No data for tournament by index " + std::to_string(position));
    return GetClonedData(_tournamentsCache[size_t(position)]);
}

// The reference points into the vector, so it holds only until an entry is inserted or erased. The
// range check comes on top of the map lookup to keep a stale position from reading past the end.
TournamentData& TournamentDataUtils::ById(const std::string& id) {
    auto it = _referenceByTournamentId.find(id);
    if (it == _referenceByTournamentId.end() || it->second >= static_cast<int>(_tournamentsCache.size()))
        throw std::out_of_range("No data for tournament by id " + id);
    return _tournamentsCache[size_t(it->second)];
}

// For the setters that dereference the ticket straight away: it throws out_of_range for an unknown
// id and logic_error for a tournament without a ticket.
TournamentData& TournamentDataUtils::WithTicket(const std::string& id) {
    TournamentData& t = ById(id);
    if (!t.HasTicket()) throw std::logic_error("No ticket for tournament id " + id);
    return t;
}

TournamentDataClone TournamentDataUtils::GetDataByTournamentId(const std::string& id) { return GetClonedData(ById(id)); }

TournamentDataClone TournamentDataUtils::GetDataByTicketId(const std::string& ticketId) {
    auto it = _referenceByTicketId.find(ticketId);
    if (it == _referenceByTicketId.end() || it->second >= static_cast<int>(_tournamentsCache.size()))
        throw std::out_of_range("No data for tournament by ticket " + ticketId);
    return GetClonedData(_tournamentsCache[size_t(it->second)]);
}

bool TournamentDataUtils::GetIsTournamentDataExists(const std::string& id) {
    return _referenceByTournamentId.count(id) > 0;
}

std::map<std::string, int32_t> TournamentDataUtils::GetMatchCountsWithoutZeroValues(
    const std::map<std::string, int32_t>& counts) {
    std::map<std::string, int32_t> kept;
    for (const auto& [type, count] : counts)
        if (count > 0) kept.emplace(type, count);
    return kept;
}

TournamentDataClone TournamentDataUtils::GetClonedData(const TournamentData& data) {
    TournamentDataClone c;
    if (data.ticket) {
        const TournamentTicketData& t = *data.ticket;
        // Filled by position, so the order must match the fields of TournamentTicketDataClone.
        // Diamonds, final rank and kills are neighbouring integers, and a swap among them would
        // still compile.
        c.ticket = {t.id, t.matches_played, t.match_type_rewards_claimed, t.diamonds, t.final_rank, t.kills,
                    t.stars_claimed};
        c.HasTicket = true;
    }
    for (const TournamentPrizesData& group : data.assigned_prizes) {
        // A rank group is shown by its first package; a group without packages is left out, as
        // front() on an empty vector is undefined.
        if (group.packages.empty()) continue;
        const TournamentPrizePackageData& first = group.packages.front();
        c.Prizes.push_back({group.first_rank, group.last_rank, first.image, first.title, first.details});
    }
    // Missing prizes are logged but do not stop the copy: the caller gets a tournament with an
    // empty prize list.
    if (c.Prizes.empty()) Engine::Log::Error("Missing prizes data for tournament " + data.id);
    c.MatchCounts = GetMatchCountsWithoutZeroValues(data.match_counts);
    c.MatchTypeRewards = data.match_type_rewards;
    c.Id = data.id;
    c.Name = data.name;
    c.Image = data.image;
    c.Status = data.status;
    c.ParticipationCost = data.participation_cost;
    c.MinimumRuvanLevel = data.minimum_ruvan_level;
    c.IsFeatured = data.is_featured;
    c.IsImageHightlighted = data.is_image_hightlighted;
    c.IsLocal = data.is_local;
    c.IsBlockedForAccount = data.is_blocked_for_account;
    c.StarsRewardMin = data.stars_reward_min;
    c.StarsRewardMax = data.stars_reward_max;
    c.StartTime = data.StartTime;
    c.EndTime = data.EndTime;
    return c;
}

// Adds to the ticket's totals: 3 diamonds in the ticket and 5 passed in make 8. Calling it twice
// for one match counts that match twice.
TournamentDataClone TournamentDataUtils::ApplyMatchResults(const std::string& id, int diamonds, int kills) {
    TournamentData& t = WithTicket(id);
    t.ticket->diamonds += diamonds;
    t.ticket->kills += kills;
    return GetClonedData(t);
}

TournamentDataClone TournamentDataUtils::SetRankInTicket(const std::string& id, int rank) {
    TournamentData& t = WithTicket(id);
    t.ticket->final_rank = rank;
    return GetClonedData(t);
}

TournamentDataClone TournamentDataUtils::SetMatchTypeRewardClaimed(const std::string& id, const std::string& matchType) {
    TournamentData& t = WithTicket(id);
    t.ticket->match_type_rewards_claimed.push_back(matchType);
    return GetClonedData(t);
}

TournamentDataClone TournamentDataUtils::IncrementPlayedMatchType(const std::string& id, const std::string& matchType) {
    TournamentData& t = WithTicket(id);
    // A match type not played before is created with 0 by the map and becomes 1.
    ++t.ticket->matches_played[matchType];
    return GetClonedData(t);
}

TournamentDataClone TournamentDataUtils::SetTournamentAsBlockedForAccount(const std::string& id) {
    TournamentData& t = ById(id);
    t.is_blocked_for_account = true;
    return GetClonedData(t);
}

TournamentDataClone TournamentDataUtils::SetLocalTournamentAsClosed(const std::string& id) {
    TournamentData& t = WithTicket(id);
    // Tested after the ticket, so an online tournament without one fails with the ticket's
    // message.
    if (!t.is_local) throw std::logic_error("Cannot set tournament as closed for real tournament");
    t.end = 0;
    t.status = TournamentData::TOURNAMENT_STATUS_CLOSED;
    // The local end time is stored separately from the backend's end value, so both are set.
    t.EndTime = Engine::Time::WallNow();
    return GetClonedData(t);
}

// Replaces a ticket already there with a blank one: counts, rank and claimed rewards start again.
// The rebuild then enters the new ticket id in the map and sorts the tournament into its
// categories.
TournamentDataClone TournamentDataUtils::AddTicketLocally(const std::string& id, const std::string& ticketId) {
    TournamentData& t = ById(id);
    t.ticket = TournamentTicketData{};
    t.ticket->id = ticketId;
    TournamentDataClone copy = GetClonedData(t);
    SetTournamentReferencesAndCategoryIndices();
    return copy;
}

void TournamentDataUtils::SetMatchTypeRewardsData(const std::string& id, const std::vector<MissionRewardData>& rewards) {
    TournamentData& t = ById(id);
    // Collected aside and moved in at the end, so a match type listed twice throws with the old
    // pictures still in place.
    std::map<std::string, std::string> pictures;
    for (const MissionRewardData& r : rewards)
        if (!pictures.emplace(r.match_type, r.image_url).second)
            throw std::invalid_argument("An item with the same key has already been added. Key: " + r.match_type);
    t.match_type_rewards = std::move(pictures);
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
