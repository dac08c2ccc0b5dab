/*
 * Runs a crate's life on the authority, from its collider to its destruction. TakeDamage is the
 * centre: it reveals a hidden crate, filters the hit by crate kind, passes lasting damage on, and
 * otherwise lowers HP and reports through the callbacks. Visibility rests on the team detector
 * until SetVisibleForAll drops it for good, and the bots' weighting reads that same state.
 * Initialize has to come before damage, because HP starts at 0 and such a crate ignores hits.
 */
#include "match/arena/crates/AuthorityArenaCrate.h"

#include <algorithm>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/physics/Collider.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "match/players/combat/IDamageDealer.h"

namespace Ruvo::Match {

void AuthorityArenaCrate::AddBody(Engine::GameObject& object) {
    auto* body = object.AddComponent<Engine::Physics::BoxCollider>();
    body->SetLayer(Layout::ArenaLayers::Crates);
    body->SetSize(BodySize);
    body->SetStatic(true);
}

// Keeps a pointer to `data`, which must therefore outlive the crate. The two kind flags are worked
// out once here for TakeDamage.
void AuthorityArenaCrate::Initialize(int id, const Data::ArenaCrateData& data, int hpMax) {
    _id = id;
    _data = &data;
    _isArmoredCrate = Data::ArenaCrateRules::IsArmoredCrate(data.Type());
    _isOnlyHitBySuper = Data::ArenaCrateRules::IsOnlyHitBySuper(data.Type());
    _hpMax = _hp = hpMax;
}

bool AuthorityArenaCrate::IsVisibleToTeamId(int teamId) const {
    // A crate without a detector is not a hiding kind, so every team sees it.
    if (!_proximityDetector || _visibilitySetForAll) return true;
    return _proximityDetector->IsTeamIdInProximity(teamId);
}

void AuthorityArenaCrate::SetVisibleForAll(const std::function<void()>& announce) {
    if (_visibilitySetForAll) return;
    // Announced while the detector is still in place, so during the call IsVisibleToTeamId still
    // answers per team. The flag set at the end makes later calls do nothing.
    if (announce) announce();
    if (_proximityDetector) {
        _proximityDetector->Deactivate();
        _proximityDetector.reset();
    }
    _visibilitySetForAll = true;
}

void AuthorityArenaCrate::TakeDamage(const DamageData& damage) {
    if (_hp <= 0) return;
    if (_proximityDetector && !_visibilitySetForAll) {
        // The reveal comes before the refusals: a refused hit still shows the crate.
        if (MatchTeamIds) _proximityDetector->ManuallyAddTeamIdsAsDetected(MatchTeamIds());
        if (_proximityDetector) _proximityDetector->SuspendDetection(VISIBILITY_DURATION_WHEN_TAKING_DAMAGE);
    }
    // Returns before the attack group is recorded, so a refused hit does not use up its group.
    if (_isOnlyHitBySuper && !damage.IsSuperShot) return;
    const bool groupSeen = std::find(_attackGroupIdsThatDamagedCrate.begin(), _attackGroupIdsThatDamagedCrate.end(),
                                     damage.AttackGroupId) != _attackGroupIdsThatDamagedCrate.end();
    // With 3 HP, two hits of group 7 leave an armoured crate at 2; a hit of group 8 then leaves 1.
    if (_isArmoredCrate && groupSeen) return;
    if (!groupSeen) _attackGroupIdsThatDamagedCrate.push_back(damage.AttackGroupId);
    int dealt = damage.Damage;
    // Tested before the duration, so an armoured crate loses its single point at once even from a
    // lasting hit.
    if (_isArmoredCrate) {
        dealt = ARMORED_CRATE_DAMAGE_TAKEN_PER_HIT;
    } else if (damage.Duration >= 1 && TakeDOTDamage) {
        TakeDOTDamage(damage);
        return;
    }
    // Negative damage counts as 0 and HP stops at 0, so a hit can neither heal the crate nor take
    // it below zero.
    _hp = std::max(0, _hp - std::max(0, dealt));
    if (_hp == 0) {
        // The destroyer is the hit's dealer when that is a player (not the storm, not a robot):
        // players are the only dealers that are also bot players.
        IBotPlayer* destroyer = dynamic_cast<IBotPlayer*>(damage.DamageDealer);
        // Reported before the object is destroyed, while the listener can still read the crate's
        // position and drop. OnDamageTaken is skipped for the final hit.
        if (OnDestroyed) OnDestroyed(*this, destroyer);
        Engine::Destroy(&GetGameObject());
        return;
    }
    if (OnDamageTaken) OnDamageTaken(*this);
}

float AuthorityArenaCrate::GetAIWeight(IBotPlayer& searcher, bool /*isFriendly*/, bool forceSameSurfaceLayer) {
    if (forceSameSurfaceLayer && searcher.AuthorityCurrentSurfaceArea() != _surfaceLayerMask) return 0.0f;
    // Asks whether the team ever detected the crate, not whether it is near now, so bots can still
    // go for a crate they have left behind.
    if (_proximityDetector && !_visibilitySetForAll && !_proximityDetector->WasTeamIdEverDetected(searcher.TeamId()))
        return 0.0f;
    const float weight =
        BotHooks::GetWeightOfArenaCrateOrBuffWall(searcher, *this, AdjacentEntityKind::Crate, IsGoldenCrate(), HpRatio());
    // A weight of 10 with a storm reduction of 0.25 becomes 7.5; a ratio of 1 gives 0, and the
    // clamp keeps the result from going negative.
    return std::max(0.0f, weight - weight * BotHooks::GetWeightReductionRatio01ForEntityInStorm(Position()));
}

}  // namespace Ruvo::Match
