/*
 * Settles on a character id first, then looks up the skin for that same id, so the stored pair
 * belongs together.
 */
#include "meta/account/SetPreMatchMetadata.h"

#include "backend/lobby/messages/MatchMessages.h"
#include "match/core/data/RuvanData.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanSkinsManager.h"

namespace Ruvo::Account {

namespace {

// The record as the backend takes it: the character and its skin, no tournament.
struct PreMatchRecord {
    std::string ruvan;
    std::string skin_id;
    std::optional<std::string> tournament_id;
    QUINDLE_FIELDS(PreMatchRecord, ruvan, skin_id, tournament_id)
};

}  // namespace

void SetPreMatchMetadata::UpdateRuvan(const std::optional<std::string>& ruvanId) {
    std::string id;
    if (ruvanId) {
        // A given id is used even when it is an empty string; only nullopt falls back to the
        // current character.
        id = *ruvanId;
    } else if (const auto current = PlayerData::CurrentRuvanData()) {
        id = current->RuvanId();
    }
    // With neither a given nor a current character, the record is still stored, with an empty id.
    Harlo::Quindle::Lobby::QuindleMatchMetadataStore::Set(PreMatchRecord{id, RuvanSkinsManager::GetRuvanCurrentSkinId(id), std::nullopt});
}

}  // namespace Ruvo::Account
