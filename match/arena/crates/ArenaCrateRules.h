#pragma once
// The fixed rules of the crate kinds, the drop roll over a crate kind's drop table, and the
// crate settings of a match. The crate kinds themselves are GameData's ArenaCrateData.
#include <functional>
#include <optional>
#include <string>

#include "match/core/data/ArenaContentData.h"

namespace Ruvo::Match::Data {

struct DropResult {
    PickupType Type = PickupType::RuvoCoin1;
    int Amount = 0;
    bool operator==(const DropResult&) const = default;
};

namespace ArenaCrateRules {

bool IsArmoredCrate(ArenaCrateType type);
bool IsGoldenCrate(ArenaCrateType type);
// 1 for Armored, 2 for MegaArmored; any other kind throws std::logic_error.
int GetArmoredCrateHp(ArenaCrateType type);
bool IsOnlyHitBySuper(ArenaCrateType type);
bool TakesOnlyOneDamagePointPerAttackGroup(ArenaCrateType type);
bool IsHiddenInGrass(ArenaCrateType type);
const char* TypeName(ArenaCrateType type);

// The sum of the options' weights; logs every option whose range is reversed.
int GetTotalWeight(const ArenaCrateData& data);
// The winning option's type with an amount drawn from its range, both ends included. A reversed
// range drops AmountMin.
DropResult ReturnDropResult(const PickupDropOption& winningOption);
// One roll of the drop table with the process's general random source; none (logged "Invalid
// weight data") when no option wins, so that crate drops nothing.
std::optional<DropResult> GetDrop(const ArenaCrateData& data);

}  // namespace ArenaCrateRules

}  // namespace Ruvo::Match::Data

namespace Ruvo::Match {

class ArenaCrateSettings {
public:
    int CratesPercent = 100;
    int CratesHp = 1500;
    static ArenaCrateSettings FromMatchSettings(const std::function<std::optional<double>(const std::string&)>& lookup);
};

}  // namespace Ruvo::Match
