#pragma once
// One tournament as the backend sends it in "get_account_tournament_list" (and as the local
// tournaments build it), with its state rules. StartTime and EndTime are local date-times made
// when the list is loaded: now + (start - response_time). The backend's times travel as 32-bit
// floats, which at epoch seconds are 128 s coarse; they are read and subtracted as doubles (the
// wire is unchanged). Only the two local times are compared with the current local time.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

using LocalTime = std::chrono::system_clock::time_point;

struct TournamentTicketData {
    std::string id;
    std::map<std::string, int32_t> matches_played;
    std::vector<std::string> match_type_rewards_claimed;
    int32_t diamonds = 0;
    int32_t final_rank = 0;
    int32_t kills = 0;
    bool stars_claimed = false;
    QUINDLE_FIELDS(TournamentTicketData, id, matches_played, match_type_rewards_claimed, diamonds, final_rank, kills,
                   stars_claimed)
};

struct TournamentPrizePackageData {
    std::string image;
    std::string title;
    std::string details;
    QUINDLE_FIELDS(TournamentPrizePackageData, image, title, details)
};

struct TournamentPrizesData {
    int32_t first_rank = 0;
    int32_t last_rank = 0;
    std::vector<TournamentPrizePackageData> packages;
    QUINDLE_FIELDS(TournamentPrizesData, first_rank, last_rank, packages)
};

class TournamentData {
public:
    static constexpr const char* TOURNAMENT_STATUS_OPEN = "open";
    static constexpr const char* TOURNAMENT_STATUS_CLOSED = "closed";
    static constexpr const char* TOURNAMENT_STATUS_CLOSING = "calculating_results";

    std::string id;
    std::string name;
    std::string image;
    double start = 0;
    double end = 0;
    std::string status;
    int32_t participation_cost = 0;
    int32_t minimum_ruvan_level = 0;
    bool is_featured = false;
    int32_t stars_reward_min = 0;
    int32_t stars_reward_max = 0;
    bool is_image_hightlighted = false;
    bool is_local = false;
    bool is_blocked_for_account = false;
    std::vector<TournamentPrizesData> assigned_prizes;
    std::map<std::string, int32_t> match_counts;
    std::map<std::string, std::string> match_type_rewards;
    std::optional<TournamentTicketData> ticket;

    // Not on the wire.
    LocalTime StartTime{};
    LocalTime EndTime{};

    QUINDLE_FIELDS(TournamentData, id, name, image, start, end, status, participation_cost, minimum_ruvan_level,
                   is_featured, stars_reward_min, stars_reward_max, is_image_hightlighted, is_local,
                   is_blocked_for_account, assigned_prizes, match_counts, match_type_rewards, ticket)

    bool HasTicket() const { return ticket.has_value(); }
    bool IsOpen() const;
    bool IsStarted() const;
    bool IsClosed() const;
    bool IsOngoing() const;
    bool IsClosing() const;
    bool IsPlayable() const;
    LocalTime RegistrationClosedDateTime() const;
    bool IsRegistrationAllowed() const;

    // A new empty ticket; throws when the record has one already.
    TournamentTicketData& CreateLocalTicket();
};

// The state rules over the fields they read, shared by the record and its copies. "Now" is the
// injected wall clock's current time.
struct TournamentStateRules {
    static bool IsOpen(const std::string& status, LocalTime end, LocalTime now);
    static bool IsStarted(LocalTime start, LocalTime now);
    static bool IsClosed(const std::string& status, LocalTime end, LocalTime now);
    static bool IsClosing(const std::string& status, LocalTime end, LocalTime now);
    // EndTime minus the release settings' registration window (2 hours by default).
    static LocalTime RegistrationClosed(LocalTime end);
    static LocalTime Now();
};

struct TournamentListResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    std::optional<std::vector<TournamentData>> tournaments;
    double response_time = 0;
    QUINDLE_FIELDS_DERIVED(TournamentListResponse, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse, tournaments,
                           response_time)
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
