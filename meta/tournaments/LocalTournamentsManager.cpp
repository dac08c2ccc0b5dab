/*
 * Fetches local tournaments from the lobby backend, turns them into ordinary tournament records
 * and answers leaderboard questions about them. A load empties the static leaderboard map, then
 * refills it from the reply's tickets before the tournaments go into the store. The map holds the
 * other members only; the player's row is made from the store and the account on each request,
 * then merged, sorted and ranked in a copy. Ranks and bot names are both derived from that merged
 * list. Buying a ticket ends in a new load, so the map and the store follow the purchase.
 */
#include "meta/tournaments/LocalTournamentsManager.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "backend/lobby/QuindleLobbyClient.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "meta/account/AccountManager.h"
#include "meta/tournaments/TournamentDataUtils.h"

namespace Ruvo::Tournaments {

namespace {

namespace T = OutOfMatch::Screens::Tournaments;
using Harlo::Quindle::Lobby::QuindleLobbyClient;
using Harlo::Quindle::Utils::JsonMode;
using Harlo::Quindle::Utils::JsonRecord;

// Exists for its side effect: initialising it registers the handler that empties the static map on
// a runtime reset.
[[maybe_unused]] const bool g_resetRegisteredLocalTournamentsManager = [] {
    Engine::Runtime::AddResetHandler("LocalTournamentsManager", [] { LocalTournamentsManager::ResetStaticState(); });
    return true;
}();

// Negative seconds give a moment in the past. The cast is needed because a floating-point duration
// doesn't convert to the clock's tick type by itself.
T::LocalTime FromNow(double seconds) {
    return Engine::Time::WallNow() +
           std::chrono::duration_cast<T::LocalTime::duration>(std::chrono::duration<double>(seconds));
}

// For example, 3 diamonds and 250 kills give 3250. Diamonds are widened before the multiplication,
// so a large count doesn't overflow 32 bits.
long long Score(const TournamentLeaderboardItemData& row) {
    return static_cast<long long>(row.diamonds) * LocalTournamentsManager::RANK_DIAMONDS_WEIGHT_MULTIPLIER + row.kills;
}

}  // namespace

void LocalTournamentsManager::ResetStaticState() { _leaderboards.clear(); }

Engine::Promise<void> LocalTournamentsManager::LoadData() {
    // Cleared before the request goes out, so GetLeaderboardData throws until a reply has been
    // applied or a leaderboard has been set directly.
    _leaderboards.clear();
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    if (!lobby) return Engine::Promise<void>::Rejected("Quindle: Lobby: no lobby client");
    return lobby->Call<LocalTournamentResponseData>("get_local_tournaments_data")
        .Then([](const LocalTournamentResponseData& reply) { ApplyLocalTournaments(reply); });
}

void LocalTournamentsManager::ApplyLocalTournaments(const LocalTournamentResponseData& reply) {
    // Both lists are dereferenced below, so a reply lacking either is ignored as a whole. Lists
    // that are present but empty pass.
    if (!reply.tournaments || !reply.tickets) return;
    // Leaderboards come first: a malformed member throws here, before any tournament of this reply
    // has reached the store.
    for (const LocalTournamentTicketData& ticket : *reply.tickets)
        UpdateTournamentData(ticket.tournament_id, ticket.members_data);
    for (const LocalTournamentData& local : *reply.tournaments) {
        T::TournamentData data;
        // Each prize group becomes one rank range with exactly one package, which is why the first
        // package can be read below without a check.
        for (const LocalTournamentPrizeData& prize : local.prizes)
            data.assigned_prizes.push_back({prize.first_rank, prize.last_rank, {{prize.image, prize.title, prize.details}}});
        // Without prize groups there is no picture.
        if (!data.assigned_prizes.empty()) data.image = data.assigned_prizes.front().packages.front().image;
        auto ticket = std::find_if(reply.tickets->begin(), reply.tickets->end(),
                                   [&](const LocalTournamentTicketData& t) { return t.tournament_id == local.tournament_id; });
        // Without a ticket this stays false, so a tournament the player hasn't entered is always
        // listed as open.
        bool completed = false;
        if (ticket != reply.tickets->end()) {
            T::TournamentTicketData t;
            // The backend's local ticket has no id of its own, so the tournament's id stands in
            // for it.
            t.id = local.tournament_id;
            t.diamonds = ticket->diamonds;
            t.kills = ticket->kills;
            t.matches_played = ticket->matches_played;
            t.stars_claimed = false;
            t.final_rank = 1;
            t.match_type_rewards_claimed = ticket->match_type_rewards_claimed;
            // Totals over all match types are compared. With 3 and 2 matches required, 3 and 1
            // played make 4 of 5 and the tournament stays open; one more closes it.
            long long played = 0, required = 0;
            for (const auto& [type, n] : t.matches_played) played += n;
            for (const auto& [type, n] : local.match_counts) required += n;
            completed = played >= required;
            data.ticket = std::move(t);
        }
        data.is_local = true;
        data.id = local.tournament_id;
        data.name = local.name;
        data.is_featured = false;
        data.minimum_ruvan_level = 0;
        data.participation_cost = local.participation_cost;
        data.match_counts = local.match_counts;
        data.match_type_rewards = local.match_type_rewards;
        data.stars_reward_min = local.stars_min;
        data.stars_reward_max = local.stars_max;
        data.status = completed ? T::TournamentData::TOURNAMENT_STATUS_CLOSED : T::TournamentData::TOURNAMENT_STATUS_OPEN;
        // The times are made up around the present to agree with the status. The start lies far in
        // the past; an open tournament ends about 1157 days ahead, a closed one ended ten seconds
        // ago.
        data.StartTime = FromNow(TOURNAMENT_START_TIME);
        data.EndTime = FromNow(completed ? TOURNAMENT_END_TIME_WHEN_CLOSED : TOURNAMENT_END_TIME_WHEN_OPEN);
        T::TournamentDataUtils::AddLocalTournament(std::move(data));
    }
}

// Rows are collected aside and stored at the very end, so an exception leaves the previous
// leaderboard in place. Null members give an empty leaderboard, which is still stored and so can
// be looked up.
void LocalTournamentsManager::UpdateTournamentData(const std::string& tournamentId, const nlohmann::json& membersData) {
    std::vector<TournamentLeaderboardItemData> rows;
    if (!membersData.is_null() && !membersData.is_object())
        throw std::invalid_argument("members_data of local tournament " + tournamentId + " is not an object");
    for (const auto& value : membersData.is_object() ? membersData : nlohmann::json::object()) {
        // A member sent as text is parsed first, and text that isn't valid JSON throws from the
        // parser.
        const nlohmann::json member = value.is_string() ? nlohmann::json::parse(value.get<std::string>()) : value;
        if (!member.is_object())
            throw std::invalid_argument("a member of local tournament " + tournamentId + " is not an object");
        const auto m = JsonRecord::FromJson<BackendMemberData>(member, JsonMode::Socket);
        // The member record carries no public id, so that field keeps its default; it is the field
        // by which the player's row is found later.
        TournamentLeaderboardItemData row;
        row.name = m.name;
        row.diamonds = m.diamonds;
        row.kills = m.kills;
        rows.push_back(std::move(row));
    }
    _leaderboards[tournamentId] = std::move(rows);
}

// Diamonds and kills are read from the tournament store on each call, so a changed ticket counts
// in the next leaderboard without a reload.
TournamentLeaderboardItemData LocalTournamentsManager::LocalPlayerRow(const std::string& tournamentId) {
    const auto tournament = T::TournamentDataUtils::GetDataByTournamentId(tournamentId);
    TournamentLeaderboardItemData me;
    me.diamonds = tournament.ticket.Diamonds;
    me.kills = tournament.ticket.Kills;
    if (auto* manager = Account::AccountManager::Current()) {
        const auto account = manager->Account();
        me.name = account.Name;
        me.public_id = account.PublicId;
    }
    return me;
}

std::vector<TournamentLeaderboardItemData> LocalTournamentsManager::GetLeaderboardData(const std::string& tournamentId) {
    auto it = _leaderboards.find(tournamentId);
    if (it == _leaderboards.end())
        throw std::out_of_range("No leaderboard data for local tournament " + tournamentId);
    // Works on a copy, so the player's row never enters the stored list and repeated calls don't
    // add it twice.
    std::vector<TournamentLeaderboardItemData> rows = it->second;
    rows.push_back(LocalPlayerRow(tournamentId));
    // The player was appended last and the sort is stable, which puts them behind equal scores:
    // against members with 3250 and 2100, a player with 3250 comes second. Ranks then simply count
    // up from 1, so tied rows still get different ones.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return Score(a) > Score(b); });
    for (size_t i = 0; i < rows.size(); ++i) rows[i].rank = static_cast<int32_t>(i + 1);
    return rows;
}

// Ranks start at 1, and 0 means no row matched. A missing leaderboard throws instead of giving 0.
int LocalTournamentsManager::GetLocalPlayerRank(const std::string& tournamentId) {
    const std::string me = LocalPlayerRow(tournamentId).public_id;
    const auto rows = GetLeaderboardData(tournamentId);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].public_id == me) return static_cast<int>(i + 1);
    return 0;
}

void LocalTournamentsManager::SetLocalPlayerRank(const std::string& tournamentId) {
    const int rank = GetLocalPlayerRank(tournamentId);
    // A rank of 0 is not written, so the ticket keeps the one it had.
    if (rank > 0) T::TournamentDataUtils::SetRankInTicket(tournamentId, rank);
}

Engine::Promise<BuyLocalTournamentResponseData> LocalTournamentsManager::BuyTicket(const std::string& tournamentId) {
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    if (!lobby) return Engine::Promise<BuyLocalTournamentResponseData>::Rejected("Quindle: Lobby: no lobby client");
    return lobby->Call<BuyLocalTournamentResponseData>("buy_local_tournament_ticket", BuyLocalTournamentRequest{tournamentId})
        .Then([](const BuyLocalTournamentResponseData& reply) {
            // Returning the inner promise makes the caller wait for the reload. The reply is
            // captured by value because the reference may be gone by the time the reload finishes.
            return LoadData().Then([reply] { return reply; });
        });
}

std::vector<std::string> LocalTournamentsManager::GetRandomBotNamesBasedOnLeaderboard(const std::string& tournamentId) {
    const std::string me = LocalPlayerRow(tournamentId).public_id;
    std::vector<std::string> names;
    for (const auto& row : GetLeaderboardData(tournamentId))
        if (row.public_id != me) names.push_back(row.name);
    // Seeded once and kept between calls, so each call continues the same random sequence. Only
    // the list of names is shuffled, not the leaderboard.
    static std::mt19937 shuffler{std::random_device{}()};
    std::shuffle(names.begin(), names.end(), shuffler);
    return names;
}

}  // namespace Ruvo::Tournaments
