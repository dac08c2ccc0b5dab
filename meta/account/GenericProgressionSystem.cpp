/*
 * Answers level and threshold questions from one table that is set once. The bounds functions
 * check the level through IsLevelValid and return -1 where no bound exists, and GetLevelByXP
 * searches the levels using those bounds. The two derived kinds each keep their own
 * single-instance slot.
 */
#include "meta/account/GenericProgressionSystem.h"

#include <string>

#include "engine/core/Log.h"

namespace Ruvo::Account {

void GenericProgressionSystem::SetProgressionData(const std::vector<int32_t>& data) {
    if (_isSet) {
        Engine::Log::Error("xp levels data already set");
        return;
    }
    // The table is stored as given, without a check that it ascends; an empty one also counts as
    // set.
    _levelsByXPBase = data;
    _isSet = true;
}

bool GenericProgressionSystem::IsLevelValid(int32_t level) const {
    if (level >= 0 && level <= MaxLevel()) return true;
    Engine::Log::Error("invalid level " + std::to_string(level));
    return false;
}

int32_t GenericProgressionSystem::GetLevelXPBase(int32_t level) const {
    // Level 0 passes the validity check but has no entry, so it gives -1 without logging.
    if (!IsLevelValid(level) || level == 0) return -1;
    return _levelsByXPBase[static_cast<size_t>(level - 1)];
}

int32_t GenericProgressionSystem::GetLevelXPMax(int32_t level) const {
    if (!IsLevelValid(level) || level == MaxLevel()) return -1;
    return _levelsByXPBase[static_cast<size_t>(level)];
}

int32_t GenericProgressionSystem::GetLevelByXP(int32_t xp) const {
    for (int32_t level = 1; level <= MaxLevel(); ++level) {
        const int32_t max = GetLevelXPMax(level);
        // The base is inclusive and the upper bound exclusive; a negative max marks the open-ended
        // last level. With [0, 100, 250], 99 is level 1 and 100 is level 2.
        if (GetLevelXPBase(level) <= xp && (max < 0 || xp < max)) return level;
    }
    Engine::Log::Error("invaild xp " + std::to_string(xp));
    return -1;
}

PlayerXPProgressionSystem::PlayerXPProgressionSystem() {
    if (_instance) {
        Engine::Log::Error("PlayerXPProgressionSystem singleton already instantiated");
        return;
    }
    _instance = this;
}

PlayerXPProgressionSystem::~PlayerXPProgressionSystem() {
    // An extra instance that never took the slot must not clear it for the one that holds it.
    if (_instance == this) _instance = nullptr;
}

RuvanPowerProgressionSystem::RuvanPowerProgressionSystem() {
    if (_instance) {
        Engine::Log::Error("RuvanPowerProgressionSystem singleton already instantiated");
        return;
    }
    _instance = this;
}

RuvanPowerProgressionSystem::~RuvanPowerProgressionSystem() {
    if (_instance == this) _instance = nullptr;
}

}  // namespace Ruvo::Account
