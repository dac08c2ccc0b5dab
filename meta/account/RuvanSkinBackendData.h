#pragma once
// The backend's skin records: a catalogue row, the account's owned skins and the dedicated
// server's settings row.
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Account {

// One catalogue row.
struct RuvanSkinBackendData {
    std::string skin_id;
    std::string ruvan_id;  // any case
    int order_in_client = 0;
    std::string name;
    QUINDLE_FIELDS(RuvanSkinBackendData, skin_id, ruvan_id, order_in_client, name)
};

// One row of "from account_ruvan_skins".
struct AccountRuvanSkins {
    std::string account_id;
    std::vector<std::string> skin_ids;
    QUINDLE_FIELDS(AccountRuvanSkins, account_id, skin_ids)
};

// The server settings row.
struct AuthorityRuvanSkinsData {
    float bot_skin_chance = 0;
    QUINDLE_FIELDS(AuthorityRuvanSkinsData, bot_skin_chance)
};

}  // namespace Ruvo::Account
