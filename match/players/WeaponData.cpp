/*
 * Builds a weapon's two attacks from backend records, takes in its client assets and derives the
 * range bots avoid.
 */
#include "match/players/WeaponData.h"

#include <algorithm>

#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/RuvanData.h"

namespace Ruvo::Match {

void WeaponData::InstallFactory() {
    Data::RuvanData::SetWeaponFactory([] { return std::make_shared<WeaponData>(); });
}

ProjectileData WeaponData::SetClientProjectileDataFromBackendData(const std::string& attackId) {
    const Data::BackendAttacksData& record = Data::BackendAttacksDataStore::GetAttackData(attackId);
    ProjectileData data;
    data.SetBackendData(record);
    return data;
}

// Replaces both attacks with new objects, which drops client assets set on them earlier, so
// SetAttackClientAssets has to come afterwards. The cached danger range is not reset, so this must
// also precede its first use.
void WeaponData::Initialize(const std::string& regularAttackId, const std::string& superAttackId) {
    _regularProjectileData = SetClientProjectileDataFromBackendData(regularAttackId);
    _supershotProjectileData = SetClientProjectileDataFromBackendData(superAttackId);
}

void WeaponData::SetWeaponClientAssets(const WeaponClientAssets& assets) { _assets = assets; }

void WeaponData::SetAttackClientAssets(bool isSuper, const AttackClientAssets& assets) {
    (isSuper ? _supershotProjectileData : _regularProjectileData).SetClientAssets(assets);
}

float WeaponData::GetRegularProjectileDangerRange() const {
    if (_regularProjectileDangerRange == DANGER_RANGE_NOT_SET) {
        const float spread = _regularProjectileData.SpreadAngle();
        const float distance = _regularProjectileData.Distance();
        // Spread shortens the range: distance 9 with spread 30 gives 9 * (1 - 30/90) = 6. From 90
        // degrees on, the floor of 0.1 applies.
        _regularProjectileDangerRange =
            spread == 0.0f ? distance : std::max(0.1f, distance * (1.0f - spread / 90.0f));
    }
    return _regularProjectileDangerRange;
}

}  // namespace Ruvo::Match
