/*
 * Defines the records for arena content and the enums that tell their kinds apart. Pickups stand
 * on their own, while a crate refers to them by PickupType through its list of drop options, so a
 * drop has to be matched with the pickup record of the same type. The structs hold plain data and
 * check nothing themselves.
 */
#pragma once
// The kinds of pickups, crates and non-player arena entities, read from the built-in resource
// folders "Pickups", "ArenaCrates" and "NonePlayerArenaEntitiesData" (JSON under content/).
// Templates, sprites and clips are content names. The arena's own Parts add their behaviour.
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Match::Data {

// The values are positions, not amounts: RuvoCoin50 is 5 and Diamond50 is 17.
enum class PickupType : int {
    RuvoCoin1 = 0,
    RuvoCoin2 = 1,
    RuvoCoin3 = 2,
    RuvoCoin5 = 3,
    RuvoCoin10 = 4,
    RuvoCoin50 = 5,
    RuvoCoin100 = 6,
    RuvoCoin250 = 7,
    Hp1 = 8,
    HpAndDamage1 = 9,
    SupershotCharger1 = 10,
    Speed1 = 11,
    Diamond1 = 12,
    Diamond2 = 13,
    Diamond3 = 14,
    Diamond5 = 15,
    Diamond10 = 16,
    Diamond50 = 17,
    Diamond100 = 18,
    Diamond250 = 19,
    // Neither zero nor last: a zero-initialised PickupType is RuvoCoin1, and Key1 comes after
    // None, so None cannot serve as a count or an upper bound.
    None = 20,
    Key1 = 21,
};

struct PickupData {
    PickupType Type = PickupType::RuvoCoin1;
    std::string AuthorityImage;
    std::string ModelTemplate;
    std::string CollectedEffect;
    std::string DestroyedEffect;
    std::string CollectedSound;
    // Nothing here ties this to the number in the type's name, so the two have to be kept in step
    // by hand.
    int CurrencyValue = 0;
    int CurrencyMinimumCoinsInDrop = 0;
    int HPBonus = 0;
    int HPMaxBonus = 0;
    int DamageIncrease = 0;
    float SpeedIncrease = 0.0f;
    float SpeedIncreaseDuration = 0.0f;
    int SupershotChargeIncrease = 0;
    bool CountsAsPlayerBuff = false;
    QUINDLE_FIELDS(PickupData, Type, AuthorityImage, ModelTemplate, CollectedEffect, DestroyedEffect, CollectedSound,
                   CurrencyValue, CurrencyMinimumCoinsInDrop, HPBonus, HPMaxBonus, DamageIncrease, SpeedIncrease,
                   SpeedIncreaseDuration, SupershotChargeIncrease, CountsAsPlayerBuff)
};

enum class ArenaCrateType : int {
    HPAndDamage1 = 0,
    Currency1 = 1,
    Random1 = 2,
    Random2 = 3,
    // The same name is 10 in PickupType, so never carry a number from one enum to the other.
    SupershotCharger1 = 4,
    Currency2 = 5,
    Golden = 6,
    Armored = 7,
    MegaArmored = 8,
};

// An option left at its defaults has weight 0 and an amount range of 0 to 0.
struct PickupDropOption {
    PickupType Type = PickupType::RuvoCoin1;
    int AmountMin = 0;
    int AmountMax = 0;
    int Weight = 0;
    QUINDLE_FIELDS(PickupDropOption, Type, AmountMin, AmountMax, Weight)
};

struct ArenaCrateData {
    // The leading underscore is part of the key in the content files, because the field table uses
    // the member names; the accessors only offer plainer names to code.
    ArenaCrateType _type = ArenaCrateType::HPAndDamage1;
    std::string _modelTemplate;
    std::string _destroyedEffect;
    std::vector<PickupDropOption> _dropOptions;

    ArenaCrateType Type() const { return _type; }
    // Returns a reference into this record, so it must not outlive the record.
    const std::string& ModelTemplate() const { return _modelTemplate; }
    const std::string& DestroyedEffect() const { return _destroyedEffect; }
    QUINDLE_FIELDS(ArenaCrateData, _type, _modelTemplate, _destroyedEffect, _dropOptions)
};

enum class NonePlayerArenaEntityType : int {
    SmallUnarmedRobot1 = 0,
    MediumUnarmedRobot1 = 1,
    LargeUnarmedRobot1 = 2,
    ExtraLargeUnarmedRobot1 = 3,
};

// Hp and ColliderRadius stay 0 when an entry leaves them out.
struct NonePlayerArenaEntityData {
    NonePlayerArenaEntityType Type = NonePlayerArenaEntityType::SmallUnarmedRobot1;
    int Hp = 0;
    std::string Model;
    float ColliderRadius = 0.0f;
    std::string DestroyedTemplate;
    std::string RespawnedTemplate;
    QUINDLE_FIELDS(NonePlayerArenaEntityData, Type, Hp, Model, ColliderRadius, DestroyedTemplate, RespawnedTemplate)
};

}  // namespace Ruvo::Match::Data
