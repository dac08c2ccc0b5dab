/*
 * Describes the tournament traffic as plain data types. Each request passes its command name to
 * the base constructor and names its reply type as a template argument, so a caller gets the
 * matching reply without a cast. Constructors take the values to send, and the field macros list
 * what is converted to and from JSON. Replies add their own fields to the shared lobby reply,
 * whose status has to be checked before those fields are used. The ticket update arrives unasked
 * and is handled in its own OnReceive.
 */
#pragma once
// The lobby requests, query rows and generic message the tournament screens exchange with the
// backend. JSON keys are the field names; every reply carries status and reason.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/lobby/BaseQuindleGenericMessage.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "meta/tournaments/TournamentData.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

using Harlo::Quindle::Lobby::BaseQuindleLobbyResponse;
using Harlo::Quindle::Lobby::QuindleLobbyRequestOf;

// Sends no fields of its own, hence the empty field macro.
class TournamentListRequest : public QuindleLobbyRequestOf<TournamentListRequest, TournamentListResponse> {
public:
    TournamentListRequest() : QuindleLobbyRequestOf("get_account_tournament_list") {}
    QUINDLE_NO_FIELDS(TournamentListRequest)
};

struct MissionRewardData {
    std::string match_type;
    std::string image_url;
    // A new member has to be added to this list as well, or the conversion does not know it. The
    // same holds for the other field macros here.
    QUINDLE_FIELDS(MissionRewardData, match_type, image_url)
};

struct TournamentMissionRewardsResponse : BaseQuindleLobbyResponse {
    // Optional, so a reader can tell a reply without a list from one with an empty list.
    std::optional<std::vector<MissionRewardData>> rewards_data;
    QUINDLE_FIELDS_DERIVED(TournamentMissionRewardsResponse, BaseQuindleLobbyResponse, rewards_data)
};

class TournamentMissionRewardsRequest
    : public QuindleLobbyRequestOf<TournamentMissionRewardsRequest, TournamentMissionRewardsResponse> {
public:
    std::string tournament_id;
    // Explicit, so a plain string never turns into a request by accident.
    explicit TournamentMissionRewardsRequest(std::string id)
        : QuindleLobbyRequestOf("get_tournament_match_rewards"), tournament_id(std::move(id)) {}
    QUINDLE_FIELDS(TournamentMissionRewardsRequest, tournament_id)
};

// The claim reply: the claimed resources as the backend sends them (read by the claim flow).
struct TournamentClaimResponse : BaseQuindleLobbyResponse {
    // Kept as raw JSON so that this header needs no claim types. The mission list decodes it only
    // when it is an object; with another kind of value the claim goes on with no gains.
    nlohmann::json claimed;
    QUINDLE_FIELDS_DERIVED(TournamentClaimResponse, BaseQuindleLobbyResponse, claimed)
};

class ClaimTournamentMatchRequest : public QuindleLobbyRequestOf<ClaimTournamentMatchRequest, TournamentClaimResponse> {
public:
    std::string tournament_id;
    std::string match_type;
    bool is_local = false;
    // The id and the match type are both strings, so the compiler does not notice when they are
    // swapped; keep the order.
    ClaimTournamentMatchRequest(std::string id, std::string matchType, bool local)
        : QuindleLobbyRequestOf("claim_tournament_match_reward"), tournament_id(std::move(id)),
          match_type(std::move(matchType)), is_local(local) {}
    QUINDLE_FIELDS(ClaimTournamentMatchRequest, tournament_id, match_type, is_local)
};

// One leaderboard row. TournamentLeaderboardsCache stores whole vectors of these, so a row should
// stay a plain value that can be copied.
struct TournamentLeaderboardItemData {
    std::string name;
    int32_t diamonds = 0;
    int32_t kills = 0;
    std::string public_id;
    int32_t rank = 0;
    QUINDLE_FIELDS(TournamentLeaderboardItemData, name, diamonds, kills, public_id, rank)
};

struct TournamentLeaderboardResponse : BaseQuindleLobbyResponse {
    std::vector<TournamentLeaderboardItemData> entries;
    int32_t my_rank = 0;
    // A request for page -1 names no page number, so this is where the caller can read one.
    int32_t page = 0;
    QUINDLE_FIELDS_DERIVED(TournamentLeaderboardResponse, BaseQuindleLobbyResponse, entries, my_rank, page)
};

class TournamentLeaderboardRequest
    : public QuindleLobbyRequestOf<TournamentLeaderboardRequest, TournamentLeaderboardResponse> {
public:
    std::string tournament_id;
    int32_t page = -1;  // -1: the page that holds the account
    // The page has to be passed every time, so the member's default of -1 never takes effect by
    // itself; a caller who wants the account's page passes -1.
    TournamentLeaderboardRequest(std::string id, int32_t pageIdx)
        : QuindleLobbyRequestOf("get_tournament_leaderboard_page"), tournament_id(std::move(id)), page(pageIdx) {}
    QUINDLE_FIELDS(TournamentLeaderboardRequest, tournament_id, page)
};

// Zero coins and an empty ticket id are also the values of an unfilled reply, so they do not prove
// a purchase; the inherited status does.
struct PurchaseTicketResponse : BaseQuindleLobbyResponse {
    int32_t ruvo_coins = 0;
    std::string ticket_id;
    QUINDLE_FIELDS_DERIVED(PurchaseTicketResponse, BaseQuindleLobbyResponse, ruvo_coins, ticket_id)
};

class PurchaseTicketRequest : public QuindleLobbyRequestOf<PurchaseTicketRequest, PurchaseTicketResponse> {
public:
    std::string tournament_id;
    explicit PurchaseTicketRequest(std::string id)
        : QuindleLobbyRequestOf("purchase_tournament_ticket"), tournament_id(std::move(id)) {}
    QUINDLE_FIELDS(PurchaseTicketRequest, tournament_id)
};

// Answered with the bare lobby reply: the caller learns the outcome from the shared fields and
// gets no match data here.
class PlayTournamentRequest : public QuindleLobbyRequestOf<PlayTournamentRequest, BaseQuindleLobbyResponse> {
public:
    std::string tournament_id;
    std::string match_type;
    std::string ruvan;
    std::string skin_id;
    // Four strings in a row: tournament, match type, ruvan, skin. A swapped pair compiles without
    // a warning.
    PlayTournamentRequest(std::string id, std::string matchType, std::string ruvanId, std::string skin)
        : QuindleLobbyRequestOf("play_tournament"), tournament_id(std::move(id)), match_type(std::move(matchType)),
          ruvan(std::move(ruvanId)), skin_id(std::move(skin)) {}
    QUINDLE_FIELDS(PlayTournamentRequest, tournament_id, match_type, ruvan, skin_id)
};

// Query rows.
struct TournamentBanner {
    std::string banner_image_url;
    int32_t order = 0;
    // The two target ids are independent strings that both start empty, and nothing here demands
    // that exactly one is set.
    std::string target_tournament_id;
    std::string target_local_tournament_id;
    QUINDLE_FIELDS(TournamentBanner, banner_image_url, order, target_tournament_id, target_local_tournament_id)
};

struct TournamentPrizesV2 {
    std::string tournament_id;
    // The lengths of the two lists are not compared here, so code that pairs them by index must
    // check both sizes.
    std::vector<int32_t> ranks;
    std::vector<std::string> claimable_packages;
    QUINDLE_FIELDS(TournamentPrizesV2, tournament_id, ranks, claimable_packages)
};

// "tournament_ticket_update": logged on receipt; it changes no state (the next list load brings
// the final rank). The prize code it carries never reaches a log.
class TournamentTicketUpdateMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    // Static, so the name can be used without a message object; GetName returns the same constant
    // and the two cannot drift apart.
    static constexpr const char* NAME = "tournament_ticket_update";
    std::string tournament_id;
    int32_t diamonds = 0;
    int32_t final_rank = 0;
    double close_time = 0;
    // Part of the field list below, so a JSON dump of the whole message would contain it; log
    // single fields instead.
    std::string secret_prize_code;
    std::string GetName() const override { return NAME; }
    void OnReceive() override;
    QUINDLE_FIELDS_DERIVED(TournamentTicketUpdateMessage, Harlo::Quindle::Lobby::BaseQuindleGenericMessage, tournament_id,
                           diamonds, final_rank, close_time, secret_prize_code)
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
