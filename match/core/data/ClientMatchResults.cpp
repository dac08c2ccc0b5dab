/*
 * Builds the client's match result record from either of its two sources, a JSON reply body or the
 * lobby message.
 */
#include "match/core/data/ClientMatchResults.h"

#include "backend/codec/JsonRecord.h"

ClientMatchResultsResponse ClientMatchResultsResponse::FromJsonText(const std::string& text) {
    ClientMatchResultsResponse r;
    // The parser throws on malformed text, so the caller gets an exception rather than a record of
    // defaults.
    r.FillFields(nlohmann::json::parse(text));
    return r;
}

namespace Ruvo::Match {

// Five message fields have no place in the record and are dropped: player_level_after,
// level_base_xp_after, level_max_xp_after, big_boxes_after and golden_tokens_after. A field added
// to both classes must be copied here by hand.
ClientMatchResultsResponse ClientMatchResultsGenericMessage::AsResponse() const {
    ClientMatchResultsResponse r;
    r.match_type = match_type;
    r.xp = xp;
    r.xp_from_kills = xp_from_kills;
    r.player_xp_after = player_xp_after;
    r.is_levelup = is_levelup;
    r.tokens_after = tokens_after;
    r.boxes_after = boxes_after;
    r.had_pass = had_pass;
    r.stars = stars;
    r.tokens = tokens;
    r.rank = rank;
    r.kills = kills;
    r.ruvo_coins = ruvo_coins;
    r.ruvo_coins_from_kills = ruvo_coins_from_kills;
    r.ruvo_coins_from_rank = ruvo_coins_from_rank;
    r.highest_ruvo_coins = highest_ruvo_coins;
    r.diamonds_collected = diamonds_collected;
    r.diamonds_for_kills = diamonds_for_kills;
    r.diamonds_for_rank = diamonds_for_rank;
    r.highest_diamonds = highest_diamonds;
    r.highest_stars = highest_stars;
    r.match_passes_after = match_passes_after;
    r.seconds_to_next_pass = seconds_to_next_pass;
    return r;
}

}  // namespace Ruvo::Match
