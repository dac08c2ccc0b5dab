#pragma once
// One character (Ruvan), made from a backend row by GameData::AddRuvanData. It then gets its
// weapon (from the two attack rows it names) and, on the client, its visual assets from
// content. Asset references are content names (sprites, templates).
#include <functional>
#include <memory>
#include <string>

#include "contracts/players/IWeaponData.h"
#include "engine/ui/Color.h"
#include "match/core/data/BackendRuvanData.h"

namespace Ruvo::Data {

class WeaponDataLoader;

#define RUVO_RUVAN_PROPERTY(Type, Name)                        \
public:                                                        \
    const Type& Name() const { return _##Name; }               \
    void Set##Name(Type value) { _##Name = std::move(value); } \
                                                               \
private:                                                       \
    Type _##Name{};

class RuvanData {
    RUVO_RUVAN_PROPERTY(std::string, RuvanId)
    RUVO_RUVAN_PROPERTY(int, ObsoleteIndex)
    RUVO_RUVAN_PROPERTY(bool, IsEnabled)
    RUVO_RUVAN_PROPERTY(bool, IsNPC)
    RUVO_RUVAN_PROPERTY(std::string, DisplayName)
    RUVO_RUVAN_PROPERTY(std::string, FullBodyPortrait)
    RUVO_RUVAN_PROPERTY(std::string, FullModelPreview)
    RUVO_RUVAN_PROPERTY(std::string, AvatarImage)
    RUVO_RUVAN_PROPERTY(std::string, RuvanIconImage)
    RUVO_RUVAN_PROPERTY(std::string, CharacterModel)
    RUVO_RUVAN_PROPERTY(std::string, MenuPreviewModel)
    RUVO_RUVAN_PROPERTY(float, ColliderRadius)
    RUVO_RUVAN_PROPERTY(Engine::Color, RuvanRevealThemeColor)
    RUVO_RUVAN_PROPERTY(float, MoveSpeed)
    RUVO_RUVAN_PROPERTY(int, MaxHealth)
    RUVO_RUVAN_PROPERTY(int, ClipSize)
    RUVO_RUVAN_PROPERTY(float, ReloadTime)
    RUVO_RUVAN_PROPERTY(int, RecoveryHpPerTick)
    RUVO_RUVAN_PROPERTY(float, RecoveryTickDuration)
    RUVO_RUVAN_PROPERTY(float, RecoveryDelay)
    RUVO_RUVAN_PROPERTY(int, SortOrder)
    RUVO_RUVAN_PROPERTY(int, Rarity)
    RUVO_RUVAN_PROPERTY(std::string, Description)
    RUVO_RUVAN_PROPERTY(bool, StayHiddenWhenAttackingInGrass)
    RUVO_RUVAN_PROPERTY(std::string, RegularAttackId)
    RUVO_RUVAN_PROPERTY(std::string, SuperAttackId)
    RUVO_RUVAN_PROPERTY(float, SuperChargeRateFromTakingDamage)
    RUVO_RUVAN_PROPERTY(float, SuperChargeAddonPerSec)
    RUVO_RUVAN_PROPERTY(std::shared_ptr<Match::IWeaponData>, Weapon)

public:
    // Makes the weapon of a character; the players' weapon data registers it at start-up.
    using WeaponFactory = std::function<std::shared_ptr<Match::IWeaponData>()>;
    static void SetWeaponFactory(WeaponFactory factory) { WeaponFactoryFunction() = std::move(factory); }

    void ApplyBackendRuvanData(const BackendRuvanData& data, bool isNpc);
    // Builds the weapon once from the two attack rows (which must be loaded: a missing row is an
    // error raised to the caller). Without a registered weapon factory the rows are still
    // checked and the weapon stays none.
    void ApplyBackendAttacksData();
    void ApplyRuvanClientAssets(std::string fullBodyPortrait, std::string fullModelPreview, std::string avatarImage,
                                std::string iconImage, std::string characterModel, std::string menuPreviewModel);
    void ApplyWeaponClientAssets(const WeaponDataLoader& data);
    static int GetRarityValue(const std::string& rarity);

    bool IsClientVisualAssetsLoaded() const { return _ruvanAssetsLoaded && _weaponAssetsLoaded; }

private:
    static WeaponFactory& WeaponFactoryFunction() {
        static WeaponFactory factory;
        return factory;
    }
    bool _ruvanAssetsLoaded = false;
    bool _weaponAssetsLoaded = false;
};

#undef RUVO_RUVAN_PROPERTY

}  // namespace Ruvo::Data
