/*
 * Maps a mask type to its layer bits. All but one are plain fields filled from content; the last
 * is derived from two of them on first request and then cached, so the fields must be loaded
 * before that and later changes to them do not reach it.
 */
#include "match/core/RuvoLayerMaskSettings.h"

namespace Ruvo::Match::Core {

uint32_t RuvoLayerMaskSettings::GetMask(RuvoLayerMaskType type) const {
    switch (type) {
        case RuvoLayerMaskType::Players:
            return _playerLayerMask;
        case RuvoLayerMaskType::ArenaCrates:
            return _arenaCrateMask;
        case RuvoLayerMaskType::PlayerMovementBlockes:
            return _arenaWalkObstaclesMask;
        case RuvoLayerMaskType::ProjectileInteractables:
            return _arenaProjectileObstacleMask;
        case RuvoLayerMaskType::RegularProjectileBlockers:
            return _blockRegularShotMask;
        case RuvoLayerMaskType::VisionBlockers:
            return _blockVisionMask;
        case RuvoLayerMaskType::Grass:
            return _grassMask;
        case RuvoLayerMaskType::Pickups:
            return _pickupsLayerMask;
        case RuvoLayerMaskType::NonePlayerEntities:
            return _nonePlayerEntitiesMask;
        case RuvoLayerMaskType::ArenaSolid:
            return _arenaSolidMask;
        case RuvoLayerMaskType::ProjectileInteractablesWithoutArenaSolid:
            if (!_arenaProjectileObstacleWithoutArenaSolidMaskSet) {
                // XOR removes the solid layers only if the projectile mask contains them all: 1110
                // ^ 0010 gives 1100, but 1100 ^ 0010 would add the bit. A separate flag marks the
                // cache as filled because 0 is a possible result.
                _arenaProjectileObstacleWithoutArenaSolidMask = _arenaProjectileObstacleMask ^ _arenaSolidMask;
                _arenaProjectileObstacleWithoutArenaSolidMaskSet = true;
            }
            return _arenaProjectileObstacleWithoutArenaSolidMask;
    }
    // Reached when an integer outside the enumeration was cast to the type.
    return 0;
}

}  // namespace Ruvo::Match::Core
