/*
 * Decides once whether the player on this object counts as friendly to the viewer, then sweeps the
 * grass around it on a fixed-step beat. Start finds the player if Bind gave none, Update asks
 * until the question is settled, and FixedUpdate stays idle until that answer sets _active. A
 * hostile player's component disables itself, so the sweep costs nothing for it.
 */
#include "match/players/FadeSurroundingGrassHandler.h"

#include <glm/geometric.hpp>

#include "contracts/arena/IGrassTile.h"
#include "contracts/match/IMatchManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

namespace {
constexpr float RayHeight = 0.3f;
}

void FadeSurroundingGrassHandler::Start() {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        SetEnabled(false);
        return;
    }
    if (!_player) _player = GetGameObject().GetComponent<Player>();
}

void FadeSurroundingGrassHandler::Update() {
    if (!_resolved) ResolveFriendliness();
}

void FadeSurroundingGrassHandler::ResolveFriendliness() {
    // Leaving _resolved false here makes Update ask again next frame, so a late player or slow
    // asset load only delays the decision.
    if (!_player || !MatchService::AllClientBasicAssetsLoaded()) return;
    _resolved = true;
    IMatchManager* manager = MatchService::Manager();
    const IMatchPlayer* local = manager ? manager->LocalPlayer() : nullptr;
    const bool isLocal = MatchService::IsLocalPlayer(_player);
    const bool teammate = manager && manager->IsTeamsMatch() && local && local->TeamId() == _player->TeamId();
    if (!isLocal && !teammate) {
        SetEnabled(false);
        return;
    }
    _active = true;
}

void FadeSurroundingGrassHandler::FixedUpdate() {
    if (!_active || !_player || !_player->IsAttached()) return;
    if (!_fadeEvenIfOutsideGrass && !_player->State().GetIsInsideGrass()) return;
    // Every other fixed step of its own: a frame counter's parity can lock onto the fixed rate
    // (30 steps a second at 60 frames land on even frames only) and never fade at all.
    if (++_fixedSteps % 2 == 0) return;
    TouchSurroundingGrass();
}

void FadeSurroundingGrassHandler::TouchSurroundingGrass() {
    const Core::RuvoLayerMaskSettings* masks = MatchService::LayerMaskSettings();
    if (!masks) return;
    const glm::vec3 centre = GetTransform().Position();
    const auto grassMask = masks->GetMask(Core::RuvoLayerMaskType::Grass);
    const auto blockers = masks->GetMask(Core::RuvoLayerMaskType::VisionBlockers);
    for (Engine::Physics::Collider* collider : Engine::Physics::PhysicsWorld::OverlapSphere(centre, Radius, grassMask)) {
        auto* tile = collider->GetGameObject().GetComponentInParent<IGrassTile>();
        if (!tile) {
            Engine::Log::Warning("Object " + collider->GetGameObject().Name() + " is in the grass layer, but its not grass");
            return;
        }
        const glm::vec3 tilePosition = collider->GetTransform().Position();
        glm::vec3 offset = tilePosition - centre;
        // The height difference is dropped so the sight ray runs level at RayHeight above the
        // centre. A tile directly above or below gives length 0, which skips the ray and the
        // division by zero.
        offset.y = 0.0f;
        const float length = glm::length(offset);
        if (length > 1e-6f &&
            Engine::Physics::PhysicsWorld::RayCast(centre + glm::vec3(0.0f, RayHeight, 0.0f), offset / length, length, blockers))
            continue;
        // The full 3D distance is used here, as a share of the radius: a tile 1 unit away with
        // Radius 2 passes 0.5.
        tile->Touch(glm::length(tilePosition - centre) / Radius);
    }
}

}  // namespace Ruvo::Match
