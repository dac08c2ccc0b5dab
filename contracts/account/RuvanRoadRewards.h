#pragma once
// How many rewards of a character's own road the account has not claimed yet, owned by the
// character roads (RuvanRoadClaimedRewardsManager.GetUnclaimedRewardsForRuvan). Until they are
// installed no character has any.
#include <functional>
#include <string>

namespace Ruvo::Account {

class RuvanRoadRewards {
public:
    static inline std::function<int(const std::string& ruvanId)> GetUnclaimedRewardsForRuvan = [](const std::string&) {
        return 0;
    };
};

}  // namespace Ruvo::Account
