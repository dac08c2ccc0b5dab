/*
 * Searches players in two ways: by a physics overlap around a point, and by walking the match
 * manager's list for a surface area. The range searches all end in GetEnemiesInRangeNonAlloc,
 * which gathers colliders, sorts them by distance and filters them down to players. It works in
 * static buffers shared by every call, so its calls must not overlap. The line of sight check
 * serves that filter and can also be called by itself.
 */
#include "match/players/aiming/PlayerSearchingUtils.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"
#include "match/players/PlayerPositionManager.h"

namespace Ruvo::Match {

namespace {
// Without layer settings the mask is 0, which has no layer bit set.
Engine::Physics::LayerMask MaskOf(Core::RuvoLayerMaskType type) {
    const Core::RuvoLayerMaskSettings* masks = MatchService::LayerMaskSettings();
    return masks ? masks->GetMask(type) : 0;
}

// Counts colliders, not players: a player with three colliders in the sphere takes three of the
// 256 places.
constexpr size_t OVERLAP_BUFFER_SIZE = 256;

// Keeps the distance beside its collider, so the sort compares stored numbers and does not measure
// again.
struct Candidate {
    float distance;
    size_t order;
    Engine::Physics::Collider* collider;
};
}  // namespace

int PlayerSearchingUtils::GetEnemiesInRangeNonAlloc(const PlayerRangeSearchProperties& p, std::span<Player*> resultArray,
                                                    bool onlyClosest) {
    // The loop below stores a player before it tests whether the array is full, so an empty array
    // has to be turned away here.
    if (resultArray.empty()) return 0;
    // Buffers made once for the process (main thread only): a search allocates nothing.
    static std::array<Engine::Physics::Collider*, OVERLAP_BUFFER_SIZE> colliders{};
    // Reserved to the size of the overlap buffer, so the push_back calls below never reallocate.
    static std::vector<Candidate> candidates = [] {
        std::vector<Candidate> v;
        v.reserve(OVERLAP_BUFFER_SIZE);
        return v;
    }();
    const Engine::Physics::OverlapCount overlap = Engine::Physics::PhysicsWorld::OverlapSphere(
        p.SearchPosition, p.MaxSearchDistance, std::span<Engine::Physics::Collider*>(colliders),
        MaskOf(Core::RuvoLayerMaskType::Players));
    candidates.clear();
    for (size_t i = 0; i < static_cast<size_t>(overlap.stored); ++i)
        candidates.push_back({glm::distance(p.SearchPosition, colliders[i]->GetTransform().Position()), i, colliders[i]});
    // Colliders at equal distance keep the order in which the overlap returned them.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    int count = 0;
    for (const Candidate& c : candidates) {
        // The overlap gathers every collider the sphere touches; a player is in range when its
        // position is, so a 3-unit search does not reach a player 3.1 away by its capsule.
        if (c.distance > p.MaxSearchDistance) break;
        Player* player = c.collider->GetGameObject().GetComponent<Player>();
        if (!player || player == p.SearchingPlayer || !player->IsAlive()) continue;
        if (player->IsInvulnerable() && !p.IncludeInvulnerable) continue;
        if (player->TeamId() == p.TeamId) continue;
        // Being hidden is relative to a searcher, so without one this test is skipped and hidden
        // players are listed.
        if (p.SearchingPlayer && !p.IgnoreInvisible && player->PositionManager() &&
            player->PositionManager()->AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(*p.SearchingPlayer))
            continue;
        // Comes after the cheaper tests, so a sphere is cast only for players who passed them.
        if (p.CheckLineOfSight &&
            !CheckIfHasLineOfSightFromPosition(p.SearchPosition, player->GetTransform(), p.LineOfSightSphereRadius))
            continue;
        // The same player may own several colliders on the layer; it is listed once.
        if (std::find(resultArray.begin(), resultArray.begin() + count, player) != resultArray.begin() + count) continue;
        resultArray[static_cast<size_t>(count++)] = player;
        if (onlyClosest || static_cast<size_t>(count) == resultArray.size()) break;
    }
    return count;
}

std::vector<Player*> PlayerSearchingUtils::GetEnemiesInRange(const PlayerRangeSearchProperties& properties,
                                                             bool onlyClosest) {
    // Starts at full length because the search writes into existing elements, then shrinks to the
    // number found.
    std::vector<Player*> result(MAX_PLAYER_SEARCH_ARRAY_SIZE, nullptr);
    result.resize(static_cast<size_t>(GetEnemiesInRangeNonAlloc(properties, result, onlyClosest)));
    return result;
}

Player* PlayerSearchingUtils::GetClosestEnemyInRange(const PlayerRangeSearchProperties& properties) {
    std::array<Player*, 1> one{};
    return GetEnemiesInRangeNonAlloc(properties, one, true) > 0 ? one[0] : nullptr;
}

bool PlayerSearchingUtils::CheckIfHasLineOfSightFromPosition(const glm::vec3& from, const Engine::Transform& lookedAt,
                                                             float thickness) {
    const glm::vec3 v = lookedAt.Position() - from;
    const float length = glm::length(v);
    // Coinciding points count as seen, and a zero length never reaches the division below.
    if (length <= 0.0f) return true;
    // The sweep stops one radius short, so the front of the sphere ends at the target's position.
    // With a target 10 away and thickness 0.5 the centre travels 9.5; with a target 0.4 away the
    // sweep would be -0.1, and the target counts as seen without a cast.
    const float sweep = length - thickness;
    if (sweep <= 0.0f) return true;
    return !Engine::Physics::PhysicsWorld::SphereCast(from, thickness, v / length, sweep,
                                                      MaskOf(Core::RuvoLayerMaskType::VisionBlockers));
}

std::vector<Player*> PlayerSearchingUtils::GetPlayersInSurfaceArea(const Player& searcher, uint32_t surfaceArea,
                                                                   bool enemiesOnly) {
    std::vector<Player*> result;
    IMatchManagerPlayers* manager = MatchRules::Manager();
    if (!manager) return result;
    for (Player* player : manager->Players()) {
        // Compares whole values, not bits: a player whose area is 3 is not found when asking for
        // 1. Dead players are not filtered out, and the searcher is listed too unless enemiesOnly
        // drops its team.
        if (!player || player->AuthorityCurrentSurfaceArea() != surfaceArea) continue;
        if (enemiesOnly && player->TeamId() == searcher.TeamId()) continue;
        result.push_back(player);
    }
    return result;
}

}  // namespace Ruvo::Match
