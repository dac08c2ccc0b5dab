#pragma once
// The lobby replies of reward claims and the request bodies that ask for them. A claim reply
// lists what the backend granted; absent lists and maps count as empty. The map fields stay
// JSON as sent and are read through the accessors (an entry that is not of the right kind is
// skipped). Real-prize codes are secrets: ToString masks them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::Account {

struct ClaimResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    std::optional<std::vector<std::string>> skins;
    std::optional<std::vector<std::string>> ruvans;
    std::optional<std::vector<std::string>> match_types;
    int32_t ruvo_coins = 0;
    int32_t gems = 0;
    int32_t stars = 0;
    nlohmann::json power_by_ruvan;                       // character id -> power
    nlohmann::json prize_codes;                          // real-prize code -> prize id
    RuvoBoxSizeType box_type = RuvoBoxSizeType::None;
    nlohmann::json claimable_package_group_id_credits;  // package group id -> credits
    QUINDLE_FIELDS_DERIVED(ClaimResponse, BaseQuindleLobbyResponse, skins, ruvans, match_types, ruvo_coins, gems,
                           stars, power_by_ruvan, prize_codes, box_type, claimable_package_group_id_credits)

    std::map<std::string, int32_t> PowerByRuvan() const;
    std::map<std::string, std::string> PrizeCodes() const;
    std::map<std::string, int32_t> PackageGroupCredits() const;
    // The status, the amounts and the lists; each prize code as "***".
    std::string ToString() const;
};

// "claim_package".
struct ClaimPackageRequest {
    std::string package_id;
    std::string tournament_id;
    std::string mail_id;
    bool is_local_tournament = false;
    QUINDLE_FIELDS(ClaimPackageRequest, package_id, tournament_id, mail_id, is_local_tournament)
};

// "claim_tournament_stars" and its reply.
struct ClaimTournamentStarsRequest {
    std::string ticket_id;
    std::string mail_id;
    bool is_local_tournament = false;
    QUINDLE_FIELDS(ClaimTournamentStarsRequest, ticket_id, mail_id, is_local_tournament)
};
struct ClaimTournamentStarsResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    int32_t stars = 0;
    QUINDLE_FIELDS_DERIVED(ClaimTournamentStarsResponse, BaseQuindleLobbyResponse, stars)
};

// "claim_match_type_ruvo_box".
struct ClaimMatchTypeRuvoBoxRequest {
    std::string match_type;
    QUINDLE_FIELDS(ClaimMatchTypeRuvoBoxRequest, match_type)
};

// One claimable package for display.
struct ClaimablePackages {
    std::string package_id;
    std::string display_image;
    std::string display_name;
    int32_t stars = 0;
    QUINDLE_FIELDS(ClaimablePackages, package_id, display_image, display_name, stars)
};

// A mailbox message as a claim reads and marks it: its id and the metadata of its package and
// tournament stars.
struct ClaimMailMetadata {
    std::string claimable_package_id;
    std::string tournament_id;
    bool is_local_tournament = false;
    std::string ticket_id;
    bool is_claimed = false;
    bool stars_claimed = false;
    QUINDLE_FIELDS(ClaimMailMetadata, claimable_package_id, tournament_id, is_local_tournament, ticket_id, is_claimed,
                   stars_claimed)
};
struct ClaimMailMessage {
    std::string id;
    ClaimMailMetadata metadata;
};

}  // namespace Ruvo::Account
