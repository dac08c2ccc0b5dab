/*
 * Answers fixed questions about the crate kinds, rolls a crate's drop from a weighted table and
 * reads the crate settings of a match. A roll sums the weights, draws a number from that total and
 * walks the options in table order until one wins, then draws an amount from the winner's range.
 * The functions keep no state of their own; the rolls draw from the process-wide random source.
 */
#include "match/arena/crates/ArenaCrateRules.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "foundation/pemrik/GlobalRandom.h"

namespace Ruvo::Match::Data::ArenaCrateRules {

bool IsArmoredCrate(ArenaCrateType type) {
    return type == ArenaCrateType::Armored || type == ArenaCrateType::MegaArmored;
}
bool IsGoldenCrate(ArenaCrateType type) { return type == ArenaCrateType::Golden; }
// Follows the armored test, as the one-point rule below does, so a kind added to IsArmoredCrate
// gets both rules at once.
bool IsOnlyHitBySuper(ArenaCrateType type) { return IsArmoredCrate(type); }
bool TakesOnlyOneDamagePointPerAttackGroup(ArenaCrateType type) { return IsArmoredCrate(type); }
bool IsHiddenInGrass(ArenaCrateType type) {
    return type == ArenaCrateType::Golden || type == ArenaCrateType::Armored || type == ArenaCrateType::MegaArmored;
}

// Without a default case a compiler can warn about a kind left out; a value outside the enum ends
// at the last return.
const char* TypeName(ArenaCrateType type) {
    switch (type) {
        case ArenaCrateType::HPAndDamage1: return "HPAndDamage1";
        case ArenaCrateType::Currency1: return "Currency1";
        case ArenaCrateType::Random1: return "Random1";
        case ArenaCrateType::Random2: return "Random2";
        case ArenaCrateType::SupershotCharger1: return "SupershotCharger1";
        case ArenaCrateType::Currency2: return "Currency2";
        case ArenaCrateType::Golden: return "Golden";
        case ArenaCrateType::Armored: return "Armored";
        case ArenaCrateType::MegaArmored: return "MegaArmored";
    }
    return "Unknown";
}

// Call it only for a kind that IsArmoredCrate accepts, as HpFor does.
int GetArmoredCrateHp(ArenaCrateType type) {
    if (type == ArenaCrateType::Armored) return 1;
    if (type == ArenaCrateType::MegaArmored) return 2;
    throw std::logic_error(std::string("Crate ") + TypeName(type) + " is not of armored type");
}

// A reversed range is only logged: the option's weight still counts, so it can still win the roll.
// The logged option number starts at 1.
int GetTotalWeight(const ArenaCrateData& data) {
    int total = 0;
    for (size_t i = 0; i < data._dropOptions.size(); ++i) {
        const auto& option = data._dropOptions[i];
        if (option.AmountMin > option.AmountMax)
            Engine::Log::Error("Invalid amounts in option " + std::to_string(i + 1));
        total += option.Weight;
    }
    return total;
}

DropResult ReturnDropResult(const PickupDropOption& winningOption) {
    // A reversed range has nothing to draw from: it drops its minimum.
    const int span = winningOption.AmountMax - winningOption.AmountMin;
    // The upper bound is exclusive, hence the + 1: a range of 2 to 5 has span 3, draws 0 to 3 and
    // so drops 2 to 5.
    const int extra = span > 0 ? Pemrik::Utils::GlobalRandom::Range(0, span + 1) : 0;
    return DropResult{winningOption.Type, winningOption.AmountMin + extra};
}

std::optional<DropResult> GetDrop(const ArenaCrateData& data) {
    const int total = GetTotalWeight(data);
    int r = total > 0 ? Pemrik::Utils::GlobalRandom::Range(0, total) : 0;
    for (const auto& option : data._dropOptions) {
        r -= option.Weight;
        if (r <= 0) return ReturnDropResult(option);
    }
    // An empty table ends here, since the loop has no option to walk.
    Engine::Log::Error("Invalid weight data");
    return std::nullopt;
}

}  // namespace Ruvo::Match::Data::ArenaCrateRules

namespace Ruvo::Match {

ArenaCrateSettings ArenaCrateSettings::FromMatchSettings(
    const std::function<std::optional<double>(const std::string&)>& lookup) {
    ArenaCrateSettings settings;
    // A missing key keeps the default of 100 percent or 1500 HP. The cast drops the fraction, so
    // 62.9 becomes 62.
    if (auto value = lookup("crates_pct")) settings.CratesPercent = static_cast<int>(*value);
    if (auto value = lookup("crates_hp")) settings.CratesHp = static_cast<int>(*value);
    return settings;
}

}  // namespace Ruvo::Match
