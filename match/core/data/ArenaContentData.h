#pragma once
// The kinds of pickups, crates and non-player arena entities, read from the built-in resource
// folders "Pickups", "ArenaCrates" and "NonePlayerArenaEntitiesData" (JSON under content/).
// Templates, sprites and clips are content names. The arena's own Parts add their behaviour.
#include <string>
#include <vector>

#include "match/core/config/JsonRecord.h"

namespace Ruvo::Match::Data {

enum class PickupType : int {
    RuvoCoin1 = 0, RuvoCoin2 = 1, RuvoCoin3 = 2, RuvoCoin5 = 3, RuvoCoin10 = 4, RuvoCoin50 = 5, RuvoCoin100 = 6,
    RuvoCoin250 = 7, Hp1 = 8, HpAndDamage1 = 9, SupershotCharger1 = 10, Speed1 = 11, Diamond1 = 12, Diamond2 = 13,
    Diamond3 = 14, Diamond5 = 15, Diamond10 = 16, Diamond50 = 17, Diamond100 = 18, Diamond250 = 19, None = 20, Key1 = 21,
};

struct PickupData {
    PickupType Type = PickupType::RuvoCoin1;
    std::string AuthorityImage;
    std::string ModelTemplate;
    std::string CollectedEffect;
    std::string DestroyedEffect;
    std::string CollectedSound;
    int CurrencyValue = 0;
    int CurrencyMinimumCoinsInDrop = 0;
    int HPBonus = 0;
    int HPMaxBonus = 0;
    int DamageIncrease = 0;
    float SpeedIncrease = 0.0f;
    float SpeedIncreaseDuration = 0.0f;
    int SupershotChargeIncrease = 0;
    bool CountsAsPlayerBuff = false;
};
template <class V>
void VisitFields(PickupData& r, V&& v) {
    v("Type", r.Type);
    v("AuthorityImage", r.AuthorityImage);
    v("ModelTemplate", r.ModelTemplate);
    v("CollectedEffect", r.CollectedEffect);
    v("DestroyedEffect", r.DestroyedEffect);
    v("CollectedSound", r.CollectedSound);
    v("CurrencyValue", r.CurrencyValue);
    v("CurrencyMinimumCoinsInDrop", r.CurrencyMinimumCoinsInDrop);
    v("HPBonus", r.HPBonus);
    v("HPMaxBonus", r.HPMaxBonus);
    v("DamageIncrease", r.DamageIncrease);
    v("SpeedIncrease", r.SpeedIncrease);
    v("SpeedIncreaseDuration", r.SpeedIncreaseDuration);
    v("SupershotChargeIncrease", r.SupershotChargeIncrease);
    v("CountsAsPlayerBuff", r.CountsAsPlayerBuff);
}

enum class ArenaCrateType : int {
    HPAndDamage1 = 0, Currency1 = 1, Random1 = 2, Random2 = 3, SupershotCharger1 = 4, Currency2 = 5, Golden = 6,
    Armored = 7, MegaArmored = 8,
};

struct PickupDropOption {
    PickupType Type = PickupType::RuvoCoin1;
    int AmountMin = 0;
    int AmountMax = 0;
    int Weight = 0;
};
template <class V>
void VisitFields(PickupDropOption& r, V&& v) {
    v("Type", r.Type);
    v("AmountMin", r.AmountMin);
    v("AmountMax", r.AmountMax);
    v("Weight", r.Weight);
}

struct ArenaCrateData {
    ArenaCrateType _type = ArenaCrateType::HPAndDamage1;
    std::string _modelTemplate;
    std::string _destroyedEffect;
    std::vector<PickupDropOption> _dropOptions;

    ArenaCrateType Type() const { return _type; }
    const std::string& ModelTemplate() const { return _modelTemplate; }
    const std::string& DestroyedEffect() const { return _destroyedEffect; }
};
template <class V>
void VisitFields(ArenaCrateData& r, V&& v) {
    v("_type", r._type);
    v("_modelTemplate", r._modelTemplate);
    v("_destroyedEffect", r._destroyedEffect);
    v("_dropOptions", r._dropOptions);
}

enum class NonePlayerArenaEntityType : int {
    SmallUnarmedRobot1 = 0, MediumUnarmedRobot1 = 1, LargeUnarmedRobot1 = 2, ExtraLargeUnarmedRobot1 = 3,
};

struct NonePlayerArenaEntityData {
    NonePlayerArenaEntityType Type = NonePlayerArenaEntityType::SmallUnarmedRobot1;
    int Hp = 0;
    std::string Model;
    float ColliderRadius = 0.0f;
    std::string DestroyedTemplate;
    std::string RespawnedTemplate;
};
template <class V>
void VisitFields(NonePlayerArenaEntityData& r, V&& v) {
    v("Type", r.Type);
    v("Hp", r.Hp);
    v("Model", r.Model);
    v("ColliderRadius", r.ColliderRadius);
    v("DestroyedTemplate", r.DestroyedTemplate);
    v("RespawnedTemplate", r.RespawnedTemplate);
}

}  // namespace Ruvo::Match::Data
