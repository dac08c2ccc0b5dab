#pragma once
// The match's physics layer masks: the one place every match part takes its masks from. A mask
// is a set of the engine's 32 physics layers. The values come from content.
#include <cstdint>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Match::Core {

enum class RuvoLayerMaskType : int32_t {
    Players = 0,
    ArenaCrates = 1,
    PlayerMovementBlockes = 2,
    ProjectileInteractables = 3,
    RegularProjectileBlockers = 4,
    VisionBlockers = 5,
    Grass = 6,
    Pickups = 7,
    NonePlayerEntities = 8,
    ArenaSolid = 9,
    ProjectileInteractablesWithoutArenaSolid = 10,
};

class RuvoLayerMaskSettings {
public:
    uint32_t _blockRegularShotMask = 0;
    uint32_t _arenaWalkObstaclesMask = 0;
    uint32_t _arenaProjectileObstacleMask = 0;
    uint32_t _blockVisionMask = 0;
    uint32_t _grassMask = 0;
    uint32_t _arenaCrateMask = 0;
    uint32_t _pickupsLayerMask = 0;
    uint32_t _playerLayerMask = 0;
    uint32_t _nonePlayerEntitiesMask = 0;
    uint32_t _arenaSolidMask = 0;

    // The mask of a type; empty outside the enumeration. The projectile mask without the solid
    // arena is computed once and kept.
    uint32_t GetMask(RuvoLayerMaskType type) const;

private:
    mutable bool _arenaProjectileObstacleWithoutArenaSolidMaskSet = false;
    mutable uint32_t _arenaProjectileObstacleWithoutArenaSolidMask = 0;

public:
    QUINDLE_FIELDS(RuvoLayerMaskSettings, _blockRegularShotMask, _arenaWalkObstaclesMask, _arenaProjectileObstacleMask,
                   _blockVisionMask, _grassMask, _arenaCrateMask, _pickupsLayerMask, _playerLayerMask,
                   _nonePlayerEntitiesMask, _arenaSolidMask)
};

}  // namespace Ruvo::Match::Core
