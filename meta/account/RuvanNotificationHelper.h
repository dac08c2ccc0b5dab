#pragma once
// The badge count of a character: 1 for unclaimed rewards of its own road; when the account has
// it unlocked, also one per skin of the account's not viewed yet and 1 when the character itself
// was never viewed.
#include "match/core/data/RuvanData.h"

namespace Ruvo::OutOfMatch::Utils {

class RuvanNotificationHelper {
public:
    static int CalculateRuvanNotificationCount(const Data::RuvanData& ruvanData);
    static int GetUnviewedSkinCount(const Data::RuvanData& ruvanData);
};

}  // namespace Ruvo::OutOfMatch::Utils
