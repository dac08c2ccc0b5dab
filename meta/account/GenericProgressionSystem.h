#pragma once
// A level table: ascending experience thresholds, entry k being the experience at which level
// k + 1 begins. It tells the level of an amount and the bounds of a level. Nothing reads
// outside the table: the first level has no base below it and the last no upper bound, so the
// last level is open-ended ([0, 100, 250]: 250 and above are level 3). Two single-instance
// kinds name its uses (the player's experience, character power). Main thread only.
#include <cstdint>
#include <vector>

namespace Ruvo::Account {

class GenericProgressionSystem {
public:
    virtual ~GenericProgressionSystem() = default;

    // Sets the table once; a second call logs "xp levels data already set" and keeps the first.
    void SetProgressionData(const std::vector<int32_t>& data);
    int32_t MaxLevel() const { return static_cast<int32_t>(_levelsByXPBase.size()); }
    // 0 <= level <= MaxLevel; anything else logs "invalid level <level>".
    bool IsLevelValid(int32_t level) const;
    // The experience at which `level` begins; -1 for an invalid level and for level 0.
    int32_t GetLevelXPBase(int32_t level) const;
    // The experience at which the level after `level` begins; -1 for an invalid level and for
    // MaxLevel (open-ended).
    int32_t GetLevelXPMax(int32_t level) const;
    // The level whose span holds `xp` (the last level holds everything from its base up); -1 and
    // the error "invaild xp <xp>" below the first threshold or with no table.
    int32_t GetLevelByXP(int32_t xp) const;
    bool IsMaxLevel(int32_t level) const { return level == MaxLevel(); }

private:
    std::vector<int32_t> _levelsByXPBase;
    bool _isSet = false;
};

// The player's experience levels. Constructing one makes it the Instance unless one exists
// ("PlayerXPProgressionSystem singleton already instantiated"); destroying it clears the slot.
class PlayerXPProgressionSystem : public GenericProgressionSystem {
public:
    PlayerXPProgressionSystem();
    ~PlayerXPProgressionSystem() override;
    static PlayerXPProgressionSystem* Instance() { return _instance; }

private:
    static inline PlayerXPProgressionSystem* _instance = nullptr;
};

// Character power levels; the same single-instance rule.
class RuvanPowerProgressionSystem : public GenericProgressionSystem {
public:
    RuvanPowerProgressionSystem();
    ~RuvanPowerProgressionSystem() override;
    static RuvanPowerProgressionSystem* Instance() { return _instance; }

private:
    static inline RuvanPowerProgressionSystem* _instance = nullptr;
};

}  // namespace Ruvo::Account
