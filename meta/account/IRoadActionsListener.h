#pragma once
// Told of the account's road actions, through the listener registry: a road reward claimed
// (an Xp or Stars reward with no character name, or a character-road reward with one) and a
// Stars level skipped for gems.
#include <optional>
#include <string>

#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::Account {

class IRoadActionsListener {
public:
    virtual ~IRoadActionsListener() = default;
    virtual void OnRoadRewardClaimed(RoadType roadType, bool isGoldPass, int rewardLevel, const RuvoResourceBundle& bundle,
                                     const std::optional<std::string>& ruvanName) = 0;
    virtual void OnStarsRoadLevelSkipped(int newLevel, int gemsPaid) = 0;
};

}  // namespace Ruvo::Account
