#pragma once
// What the shell needs of the match client presentation: the effect pools, the touch manager
// and the attack-effect pool registration. Installed by its owner; until then they do nothing.
#include <functional>
#include <string>

class MatchClientHooks {
public:
    // EffectPoolManager.ReturnAllEffects().
    static inline std::function<void()> ReturnAllEffects = [] {};
    // UserTouchManager.DoManualReset().
    static inline std::function<void()> ResetTouches = [] {};
    // ObjectPoolRegistrationResolver.RegisterForPool(ruvanId, skinId, isFriendly).
    static inline std::function<void(const std::string& ruvanId, const std::string& skinId, bool isFriendly)>
        RegisterForPool = [](const std::string&, const std::string&, bool) {};
    // The sound manager reacts to a player's death (isLocalPlayer: the death of this process's player).
    static inline std::function<void(bool isLocalPlayer)> PlayerDied = [](bool) {};
};
