#pragma once
// One character's weapon: its regular attack and its super shot, each copied from a row of
// the backend's attacks table, and the client assets (content names) of its model and sounds.
// Nothing changes during a match except the cached danger range.
#include <memory>
#include <string>

#include "contracts/players/IWeaponData.h"
#include "match/players/ProjectileData.h"

namespace Ruvo::Match {

class WeaponData : public IWeaponData {
public:
    static constexpr float DANGER_RANGE_NOT_SET = -1.0f;

    // Registers the factory RuvanData builds every character's weapon with.
    static void InstallFactory();

    // IWeaponData
    void Initialize(const std::string& regularAttackId, const std::string& superAttackId) override;
    void SetWeaponClientAssets(const WeaponClientAssets& assets) override;
    void SetAttackClientAssets(bool isSuper, const AttackClientAssets& assets) override;

    // The record of `attackId` (the store's not-found error propagates) copied into new data.
    static ProjectileData SetClientProjectileDataFromBackendData(const std::string& attackId);

    const ProjectileData& GetRegularProjectileData() const { return _regularProjectileData; }
    const ProjectileData& GetSuperShotProjectileData() const { return _supershotProjectileData; }
    ProjectileData& GetRegularProjectileData() { return _regularProjectileData; }
    ProjectileData& GetSuperShotProjectileData() { return _supershotProjectileData; }
    const ProjectileData& GetProjectileData(bool isSuperShot) const {
        return isSuperShot ? _supershotProjectileData : _regularProjectileData;
    }
    // Range of the regular attack bots keep out of; computed on first use and kept.
    float GetRegularProjectileDangerRange() const;

    const std::string& Model() const { return _assets.Model; }
    const WeaponClientAssets& ClientAssets() const { return _assets; }

private:
    WeaponClientAssets _assets;
    ProjectileData _regularProjectileData;
    ProjectileData _supershotProjectileData;
    mutable float _regularProjectileDangerRange = DANGER_RANGE_NOT_SET;
};

}  // namespace Ruvo::Match
