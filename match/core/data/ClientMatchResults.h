#pragma once
// What an online match earned, as the backend tells each player's client: the generic lobby
// message "match_results" as received, and the record the rest of the client works with (also
// the body of "/get_match_results", and built by local play for its own matches).
#include <cstdint>
#include <optional>
#include <string>

#include "backend/http/BaseResponse.h"
#include "backend/lobby/BaseQuindleGenericMessage.h"

// The record lives in the global namespace, where the match-action listener contract names it.
class ClientMatchResultsResponse : public Harlo::Quindle::Core::BaseResponse {
public:
    std::optional<std::string> match_type;
    int32_t xp = 0;
    int32_t xp_from_kills = 0;
    int32_t player_xp_after = 0;
    bool is_levelup = false;
    int32_t tokens_after = 0;
    int32_t boxes_after = 0;
    bool had_pass = false;
    int32_t stars = 0;
    int32_t tokens = 0;
    int32_t rank = 0;
    int32_t kills = 0;
    int32_t ruvo_coins = 0;
    int32_t ruvo_coins_from_kills = 0;
    int32_t ruvo_coins_from_rank = 0;
    int32_t highest_ruvo_coins = 0;
    int32_t diamonds_collected = 0;
    int32_t diamonds_for_kills = 0;
    int32_t diamonds_for_rank = 0;
    int32_t highest_diamonds = 0;
    int32_t highest_stars = 0;
    int32_t match_passes_after = 0;
    int32_t seconds_to_next_pass = 0;

    // Fills the fields from a reply body (absent keys keep their defaults).
    static ClientMatchResultsResponse FromJsonText(const std::string& text);

    QUINDLE_RESPONSE_FIELDS(ClientMatchResultsResponse, Harlo::Quindle::Core::BaseResponse, match_type, xp,
                            xp_from_kills, player_xp_after, is_levelup, tokens_after, boxes_after, had_pass, stars,
                            tokens, rank, kills, ruvo_coins, ruvo_coins_from_kills, ruvo_coins_from_rank,
                            highest_ruvo_coins, diamonds_collected, diamonds_for_kills, diamonds_for_rank,
                            highest_diamonds, highest_stars, match_passes_after, seconds_to_next_pass)
};

namespace Ruvo::Match {

using ::ClientMatchResultsResponse;

class ClientMatchResultsGenericMessage : public Harlo::Quindle::Lobby::BaseQuindleGenericMessage {
public:
    static constexpr const char* Name = "match_results";

    std::optional<std::string> match_type;
    int32_t xp = 0;
    int32_t xp_from_kills = 0;
    int32_t player_xp_after = 0;
    int32_t player_level_after = 0;
    bool is_levelup = false;
    bool had_pass = false;
    int32_t level_base_xp_after = 0;
    int32_t level_max_xp_after = 0;
    int32_t tokens_after = 0;
    int32_t boxes_after = 0;
    int32_t stars = 0;
    int32_t tokens = 0;
    int32_t rank = 0;
    int32_t kills = 0;
    int32_t ruvo_coins = 0;
    int32_t ruvo_coins_from_kills = 0;
    int32_t ruvo_coins_from_rank = 0;
    int32_t highest_ruvo_coins = 0;
    int32_t diamonds_collected = 0;
    int32_t diamonds_for_kills = 0;
    int32_t diamonds_for_rank = 0;
    int32_t highest_diamonds = 0;
    int32_t highest_stars = 0;
    int32_t big_boxes_after = 0;
    int32_t golden_tokens_after = 0;
    int32_t match_passes_after = 0;
    int32_t seconds_to_next_pass = 0;

    std::string GetName() const override { return Name; }
    // A new record with the 23 fields it shares with the message.
    ClientMatchResultsResponse AsResponse() const;

    QUINDLE_FIELDS_DERIVED(ClientMatchResultsGenericMessage, Harlo::Quindle::Lobby::BaseQuindleGenericMessage,
                           match_type, xp, xp_from_kills, player_xp_after, player_level_after, is_levelup, had_pass,
                           level_base_xp_after, level_max_xp_after, tokens_after, boxes_after, stars, tokens, rank,
                           kills, ruvo_coins, ruvo_coins_from_kills, ruvo_coins_from_rank, highest_ruvo_coins,
                           diamonds_collected, diamonds_for_kills, diamonds_for_rank, highest_diamonds, highest_stars,
                           big_boxes_after, golden_tokens_after, match_passes_after, seconds_to_next_pass)
};

}  // namespace Ruvo::Match
