/*
 * Chooses the point and velocity a tapped shot is aimed at. An installed candidate source supplies
 * at most one target of each kind; these are scored by distance, sorted, and the best is turned
 * into aim data. The last player target is remembered between shots and can override a new player
 * who ranks first. Whenever nothing usable is found, the aim falls back to a point straight ahead.
 */
#include "match/players/aiming/PlayerAutoAimResolver.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/Player.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerPositionManager.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

PlayerAutoAimResolver::CandidateSource& PlayerAutoAimResolver::CandidateSourceSlot() {
    // The source is empty until one is installed, so callers test it before the call.
    static CandidateSource source;
    return source;
}

PlayerAutoAimResolver::LineOfSightBlocked& PlayerAutoAimResolver::LineOfSightSlot() {
    // By default a sphere of the projectile's radius against what blocks regular shots.
    static LineOfSightBlocked check = [](const glm::vec3& from, const glm::vec3& to, float radius) {
        const glm::vec3 d = to - from;
        const float length = glm::length(d);
        // Two points this close count as unblocked, which also avoids dividing by a zero length
        // below.
        if (length < 1e-6f) return false;
        const auto* masks = MatchService::LayerMaskSettings();
        // Without mask settings the cast tests all layers, so anything in the way blocks the
        // sight.
        const uint32_t mask = masks ? masks->GetMask(Core::RuvoLayerMaskType::RegularProjectileBlockers)
                                    : Engine::Physics::AllLayers;
        return Engine::Physics::PhysicsWorld::SphereCast(from, radius, d / length, length, mask).has_value();
    };
    return check;
}

PlayerAutoAimResolver::UserAttackTargetData PlayerAutoAimResolver::GetUserAttackAutoAimTarget(bool requireLineOfSight,
                                                                                           bool isSuperShot, int teamId) {
    if (!_player || !_player->Weapon()) return DefaultAimPosition();
    const float regularDistance = _player->Weapon()->GetRegularProjectileData().Distance();
    // The search reaches past the weapon's distance: 8 becomes 12.
    const float range = regularDistance * 1.5f;
    Candidates candidates;
    auto& source = CandidateSourceSlot();
    if (source) {
        CandidateQuery query{requireLineOfSight, range, range, teamId, true};
        candidates = source(*_player, query);
        // A super shot passes over crates and buff walls only when something better is there;
        // alone, they remain valid targets.
        if (isSuperShot && candidates.HasPrimary()) {
            candidates.Crate = nullptr;
            candidates.BuffWall = nullptr;
        }
        // When a search with line of sight finds nothing, a second one ignores sight within the
        // fixed fallback range. A search that already ignored sight is not repeated.
        if (!candidates.Any()) {
            if (!requireLineOfSight) return DefaultAimPosition();
            CandidateQuery fallback{false, FALLBACK_SEARCH_RANGE, FALLBACK_SEARCH_RANGE, teamId, true};
            candidates = source(*_player, fallback);
        }
    }
    if (!candidates.Any() && !candidates.EnemyBaseInRangeWithCurrency) return DefaultAimPosition();
    return GetUserAttackAutoAimTargetSub(GetAutoAimScoreList(candidates), requireLineOfSight);
}

std::vector<PlayerAutoAimResolver::AutoAimSortData> PlayerAutoAimResolver::GetAutoAimScoreList(
    const Candidates& c) const {
    std::vector<AutoAimSortData> list;
    const glm::vec3 from = _player->Position();
    auto add = [&](IDamageReceiver* target, Player* player, float factor) {
        if (!target) return;
        // The factor makes a kind seem further away. An enemy player at 9 scores 991 and beats a
        // crate at 5, which scores 1000 - 2 * 5 = 990. A score of 0 or less drops the target.
        const float score = 1000.0f - factor * glm::length(target->Position() - from);
        if (score > 0.0f) list.push_back({score, target, player});
    };
    add(c.EnemyPlayer, c.EnemyPlayer, 1.0f);
    add(c.BaseStructure, nullptr, AUTOAIM_BASE_STRUCTURE_SCORE_PENALTY_RATIO);
    add(c.NonePlayerEntity, nullptr, AUTOAIM_NONE_PLAYER_ENTITY_SCORE_PENALTY_RATIO);
    add(c.Crate, nullptr, AUTOAIM_CRATE_SCORE_PENALTY_RATIO);
    add(c.BuffWall, nullptr, AUTOAIM_BUFF_WALL_SCORE_PENALTY_RATIO);
    add(c.TerritoryController, nullptr, AUTOAIM_TERRITORY_CONTROLLER_SCORE_PENALTY_RATIO);
    if (c.EnemyBaseInRangeWithCurrency) add(c.EnemyBase, nullptr, AUTOAIM_ENEMY_BASE_SCORE_PENALTY_RATIO);
    // A stable sort keeps the order of the add calls on equal scores, so the enemy player wins a
    // tie.
    std::stable_sort(list.begin(), list.end(), [](const AutoAimSortData& a, const AutoAimSortData& b) { return a.Score > b.Score; });
    return list;
}

PlayerAutoAimResolver::UserAttackTargetData PlayerAutoAimResolver::GetUserAttackAutoAimTargetSub(
    const std::vector<AutoAimSortData>& scoreSorting, bool requireLineOfSight) {
    if (scoreSorting.empty()) return DefaultAimPosition();
    const AutoAimSortData& first = scoreSorting.front();
    if (first.PlayerTarget) {
        // This test must come before the new target is stored, because it compares against the
        // remembered one.
        if (ShouldStickToLastAutoaimTargetPlayer(first.PlayerTarget, first.Target, requireLineOfSight)) {
            Player* last = _lastAutoAimTargetPlayer.Get();
            // Sticking does not renew the attack time, so the old target can be kept only until
            // the window from its last regular choice runs out. The score is not read from here
            // on.
            return GetUserAttackTargetData({0.0f, last, last});
        }
        _lastAutoAimTargetPlayer = Engine::Handle<Player>(first.PlayerTarget);
        _lastAutoAimTargetAttackTime = MatchClock::NowSingle();
    } else {
        // Aiming at something other than a player forgets the last player, so the next shot starts
        // afresh.
        _lastAutoAimTargetPlayer = {};
    }
    return GetUserAttackTargetData(first);
}

bool PlayerAutoAimResolver::ShouldStickToLastAutoaimTargetPlayer(Player* newAutoaimPlayerTarget, IDamageReceiver* newTarget,
                                                                 bool requireLineOfSight) {
    // The handle gives null when there is no remembered player, so the pointer is fetched anew on
    // each call instead of being stored.
    Player* last = _lastAutoAimTargetPlayer.Get();
    if (!last) return false;
    if (MatchClock::NowSingle() - _lastAutoAimTargetAttackTime > MAX_TIME_TO_KEEP_TARGETING_LAST_AUTOAIM_TARGET)
        return false;
    if (!last->IsAlive()) {
        _lastAutoAimTargetPlayer = {};
        return false;
    }
    // The same player needs no override. Returning false sends the caller down the normal path,
    // which renews the attack time.
    if (last == newAutoaimPlayerTarget) return false;
    const ProjectileData& regular = _player->Weapon()->GetRegularProjectileData();
    if (requireLineOfSight) {
        // Sight is tested towards the position the shot would be aimed at, which may be the last
        // seen one, not the player's current place.
        const glm::vec3 lastSeen = GetUserAttackTargetData({0.0f, last, last}).Position;
        auto& blocked = LineOfSightSlot();
        if (blocked && blocked(_player->Position(), lastSeen, regular.Volume())) return false;
    } else if (glm::length(last->Position() - _player->Position()) > regular.Distance()) {
        return false;
    }
    auto share = [](const IDamageReceiver& r) {
        return r.HPMax() > 0 ? static_cast<float>(r.HP()) / static_cast<float>(r.HPMax()) : 0.0f;
    };
    const IDamageReceiver* candidate = newTarget ? newTarget : newAutoaimPlayerTarget;
    // The old target is kept only when its health share is lower by at least 0.4. A new player at
    // 0.9 against an old one at 0.3 differs by 0.6 and the aim stays; against 0.6 the difference
    // is 0.3 and it switches.
    return candidate && share(*candidate) - share(*last) >= AUTOAIM_HP_RATIO_DIFFERENCE_TO_KEEP_PREVIOUS_PLAYER_TARGET;
}

PlayerAutoAimResolver::UserAttackTargetData PlayerAutoAimResolver::GetUserAttackTargetData(const AutoAimSortData& target) const {
    if (!target.Target) return {};
    if (Player* player = target.PlayerTarget) {
        glm::vec3 position = player->Position();
        // The last seen position replaces the real one where a position manager exists. The
        // authority asks for what the shooter's team has seen, while a client uses its own record.
        // The velocity is still the current one.
        if (auto* positions = player->PositionManager())
            position = MatchService::EnvironmentHasAuthority() ? positions->AuthorityGetLastSeenPosition(_player->TeamId())
                                                               : positions->ClientGetLastSeenPosition();
        const glm::vec3 velocity = player->GetPlayerController() ? player->GetPlayerController()->Velocity() : glm::vec3(0.0f);
        return {position, velocity};
    }
    return {target.Target->Position(), glm::vec3(0.0f)};
}

PlayerAutoAimResolver::UserAttackTargetData PlayerAutoAimResolver::DefaultAimPosition() const {
    if (!_player) return {};
    // The rotation turns the local forward axis, so the point lies ahead of where the player
    // faces.
    return {_player->Position() + _player->GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, DEFAULT_AIM_POSITION_DISTANCE),
            glm::vec3(0.0f)};
}

void PlayerAutoAimResolver::PlayerDiedCallback(Player& player) {
    // Another player's death leaves the remembered target in place.
    if (_lastAutoAimTargetPlayer.Get() == &player) _lastAutoAimTargetPlayer = {};
}

}  // namespace Ruvo::Match
