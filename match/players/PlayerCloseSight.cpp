/*
 * Gives a player one trigger sphere on a child object, on a physics layer that the match's masks
 * leave free.
 */
#include "match/players/PlayerCloseSight.h"

#include "engine/physics/LayerMask.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

// Joins the masks of the whole enum range, then searches from the top layer down; a mask type
// placed outside that range would be missed. With the top two layers in use it returns the third
// from the top. Without mask settings the top layer counts as free.
int PlayerCloseSight::FreeLayer() {
    uint32_t used = 0;
    if (const Core::RuvoLayerMaskSettings* masks = MatchService::LayerMaskSettings())
        for (int type = static_cast<int>(Core::RuvoLayerMaskType::Players);
             type <= static_cast<int>(Core::RuvoLayerMaskType::ProjectileInteractablesWithoutArenaSolid); ++type)
            used |= masks->GetMask(static_cast<Core::RuvoLayerMaskType>(type));
    for (int layer = Engine::Physics::LayerCount - 1; layer > 0; --layer)
        if ((used & (1u << layer)) == 0) return layer;
    return 0;
}

Engine::Physics::SphereCollider& PlayerCloseSight::Attach(Player& player) {
    // The collider stored on the player marks the sight as made; without storing it below, each
    // call would add another sphere.
    if (auto* existing = dynamic_cast<Engine::Physics::SphereCollider*>(player.CloseSightCollider())) return *existing;
    Engine::GameObject* sight = Engine::GameObject::Create(OBJECT_NAME, &player.GetGameObject());
    auto* sphere = sight->AddComponent<Engine::Physics::SphereCollider>();
    sphere->SetTrigger(true);
    sphere->SetRadius(CLOSE_SIGHT_RADIUS);
    sphere->SetCenter(glm::vec3(0.0f, 1.0f, 0.0f));
    sphere->SetLayer(FreeLayer());
    player.SetCloseSightCollider(sphere);
    return *sphere;
}

}  // namespace Ruvo::Match
