#pragma once
// Told when a character is unlocked (each time an unlock transaction is applied) and when the
// current character changes. Reached through the listener registry.
#include <string>

#include "contracts/ui/FlyingResourceTypes.h"

namespace Ruvo::Account {

using ReceivedResourcesOrigin = Ruvo::UI::ReceivedResourcesOrigin;

class IManageRuvanListener {
public:
    virtual ~IManageRuvanListener() = default;
    virtual void OnRuvanUnlocked(const std::string& ruvanId, ReceivedResourcesOrigin origin) = 0;
    virtual void OnRuvanChanged(const std::string& previousRuvanId, const std::string& currentRuvanId) = 0;
};

}  // namespace Ruvo::Account
