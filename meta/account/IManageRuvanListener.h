#pragma once
// Told when a character is unlocked (each time an unlock transaction is applied), when the
// current character changes and when a character goes up a level. Reached through the listener registry.
#include <string>

#include "contracts/ui/FlyingResourceTypes.h"

namespace Ruvo::Account {

using ReceivedResourcesOrigin = Ruvo::UI::ReceivedResourcesOrigin;

class IManageRuvanListener {
public:
    virtual ~IManageRuvanListener() = default;
    virtual void OnRuvanUnlocked(const std::string& ruvanId, ReceivedResourcesOrigin origin) = 0;
    virtual void OnRuvanChanged(const std::string& previousRuvanId, const std::string& currentRuvanId) = 0;
    virtual void OnRuvanLeveledUp(const std::string& /*ruvanId*/, int /*newLevel*/) {}
};

}  // namespace Ruvo::Account
