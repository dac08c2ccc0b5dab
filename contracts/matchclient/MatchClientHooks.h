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
    // The local player of team 1 in the mirrored two-team match types sees the arena turned
    // halfway: the camera turns, the sticks mirror and the arena's surroundings turn (once per match).
    static inline std::function<void()> FlipLocalPlayerView = [] {};
    // The sound manager reacts to a player's death (isLocalPlayer: the death of this process's player).
    static inline std::function<void(bool isLocalPlayer)> PlayerDied = [](bool) {};
    // Local play: the in-match announcements show a kill seen by the local player (killer name,
    // dead name, killer character id, dead character id, killer player id, dead player id; an
    // empty killer and id 0 when there was none).
    static inline std::function<void(const std::string& killerName, const std::string& deadName,
                                     const std::string& killerRuvanId, const std::string& deadRuvanId, int killerPlayerId,
                                     int deadPlayerId)>
        LocalPlayKillSeen = [](const std::string&, const std::string&, const std::string&, const std::string&, int, int) {};
};
