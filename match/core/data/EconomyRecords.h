#pragma once
// The two small economy records carried by the match models and the match configuration.
#include "match/core/config/JsonRecord.h"

namespace Ruvo::Data {

// Box tokens awarded for a final rank.
struct RuvoBoxTokenEconomy {
    int rank = 0;
    int box_tokens = 0;
};

template <class V>
void VisitFields(RuvoBoxTokenEconomy& r, V&& v) {
    v("rank", r.rank);
    v("box_tokens", r.box_tokens);
}
RUVO_JSON_RECORD(RuvoBoxTokenEconomy)

// Currency dropped for a rank.
struct RuvoCoinsDropEconomy {
    int rank = 0;
    int ruvo_coins_drop = 0;
};

template <class V>
void VisitFields(RuvoCoinsDropEconomy& r, V&& v) {
    v("rank", r.rank);
    v("ruvo_coins_drop", r.ruvo_coins_drop);
}
RUVO_JSON_RECORD(RuvoCoinsDropEconomy)

}  // namespace Ruvo::Data
