#pragma once
// The two small economy records carried by the match models and the match configuration.
#include "backend/codec/JsonRecord.h"

namespace Ruvo::Data {

// Box tokens awarded for a final rank.
struct RuvoBoxTokenEconomy {
    int rank = 0;
    int box_tokens = 0;
    QUINDLE_FIELDS(RuvoBoxTokenEconomy, rank, box_tokens)
};

// Currency dropped for a rank.
struct RuvoCoinsDropEconomy {
    int rank = 0;
    int ruvo_coins_drop = 0;
    QUINDLE_FIELDS(RuvoCoinsDropEconomy, rank, ruvo_coins_drop)
};

}  // namespace Ruvo::Data
