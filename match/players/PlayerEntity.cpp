/*
 * Assembles the scene object of a player on a network entity and takes it apart again when the
 * entity detaches. Build creates the components first, then binds them to Player, then registers
 * the entity behaviours, and runs the set-up hook last on the finished player. The entity's
 * UserData holds a handle to Player together with the relay behaviour, which is how FromEntity
 * finds the player and what keeps the relay alive. The relay passes the attach on to three
 * managers and undoes the registrations on detach.
 */
#include "match/players/PlayerEntity.h"
#include "match/players/FadeSurroundingGrassHandler.h"
#include "match/players/PlayerEffectsContent.h"
#include "match/players/PlayerCombatParts.h"

#include <bit>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "engine/physics/CharacterMover.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/net/connection/PriorityByDistance.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/players/Player.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerGrassDetector.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerPickupsManager.h"
#include "match/players/PlayerPositionManager.h"
#include "match/players/PlayerSpeedManager.h"
#include "match/players/PlayerVisibilityManager.h"

namespace Ruvo::Match {

namespace {
// The capsule every player moves with (its radius is the character's, set at attach).
constexpr float CapsuleHeight = 2.0f;

// Hands the attach to the managers that take it after Player, and tears the object down when
// the entity goes.
class PlayerEntityRelay : public Engine::Net::IEntityBehaviour {
public:
    explicit PlayerEntityRelay(Player& player) : _player(&player) {}
    void Attached(Engine::Net::NetEntity& /*entity*/) override {
        Player* p = _player.Get();
        if (!p) return;
        if (PlayerPickupsManager* pickups = p->PickupsManager()) pickups->EntityAttached();
        if (PlayerSpeedManager* speed = p->SpeedManager()) speed->EntityAttached();
        if (PlayerVisibilityManager* visibility = p->VisibilityManager()) visibility->EntityAttached();
    }
    // The raw behaviour pointers are taken off the entity before the object that owns them is
    // given up for destruction. If Player has already gone, only the relay's own registration and
    // the UserData are cleared.
    void Detached(Engine::Net::NetEntity& entity) override {
        if (Player* p = _player.Get()) {
            entity.RemoveBehaviour(p);
            if (auto* controller = p->GetPlayerController()) entity.RemoveBehaviour(controller);
            if (auto* grass = p->GetGameObject().GetComponent<PlayerGrassDetector>()) entity.RemoveBehaviour(grass);
            p->GetGameObject().SetActive(false);
            Engine::World::RequestDestroy(&p->GetGameObject());
        }
        entity.RemoveBehaviour(this);
        // Has to stay the last statement: UserData holds the shared pointer Build stored, so the
        // reset can destroy this relay.
        entity.UserData.reset();
    }

private:
    Engine::Handle<Player> _player;
};

// Turns a layer mask into one layer index, the lowest set bit: 0b1000 gives 3, 0b0110 gives 1. An
// empty mask gives layer 0, since countr_zero would return 32 for it.
int FirstLayerOf(uint32_t mask) { return mask == 0 ? 0 : std::countr_zero(mask); }
}  // namespace

Player& PlayerEntity::Build(Engine::Net::NetEntity& entity, Engine::Net::NetworkLayer* layer) {
    Engine::GameObject* object = Engine::GameObject::Create("Player");
    const Core::RuvoLayerMaskSettings* masks = MatchService::LayerMaskSettings();
    auto* mover = object->AddComponent<Engine::Physics::CharacterMover>();
    mover->SetHeight(CapsuleHeight);
    // Half the height up, so the capsule spans 0 to 2 above the object's origin and the origin
    // lies at the feet.
    mover->SetCenter(glm::vec3(0.0f, CapsuleHeight / 2.0f, 0.0f));
    // Without mask settings the mover keeps its own default layer and collision mask.
    if (masks) {
        mover->SetLayer(FirstLayerOf(masks->GetMask(Core::RuvoLayerMaskType::Players)));
        mover->SetCollisionMask(masks->GetMask(Core::RuvoLayerMaskType::PlayerMovementBlockes));
    }
    object->AddComponent<PlayerLifeManager>();
    object->AddComponent<PlayerPositionManager>();
    object->AddComponent<PlayerVisibilityManager>();
    object->AddComponent<PlayerSpeedManager>();
    object->AddComponent<PlayerPickupsManager>();
    auto* grass = object->AddComponent<PlayerGrassDetector>();
    auto* controller = object->AddComponent<PlayerController>();
    auto* player = object->AddComponent<Player>();

    // The manager accessors below are dereferenced unchecked, so the components must all have been
    // added by now.
    player->BindEntity(entity, layer);
    controller->Bind(*player, *mover, entity);
    player->LifeManager()->Bind(*player);
    player->PositionManager()->Bind(*player);
    player->VisibilityManager()->Bind(*player);
    player->SpeedManager()->Bind(*player);
    player->PickupsManager()->Bind(*player);
    grass->Bind(*player);
    object->AddComponent<FadeSurroundingGrassHandler>()->Bind(*player);
    PlayerEffectsContent::Attach(*player);

    entity.AddBehaviour(player);
    entity.AddBehaviour(controller);
    entity.AddBehaviour(grass);
    auto relay = std::make_shared<PlayerEntityRelay>(*player);
    // The entity gets a raw pointer here. The copy in UserData on the next line keeps the relay
    // alive once the local shared pointer ends with this method, and from then on FromEntity can
    // find the player.
    entity.AddBehaviour(relay.get());
    entity.UserData = std::make_pair(Engine::Handle<Player>(player), relay);
    PlayerCombatParts::Attach(*player);
    // The host sends each client the players near its own first.
    if (entity.IsOwner()) object->AddComponent<PriorityByDistance>()->Attach(entity);
    if (const SetupHook& hook = Hook()) hook(*player);
    return *player;
}

Player* PlayerEntity::FromEntity(const Engine::Net::NetEntity& entity) {
    using Stored = std::pair<Engine::Handle<Player>, std::shared_ptr<PlayerEntityRelay>>;
    // The type must match the pair stored by Build exactly. With empty UserData or another type in
    // it the pointer form of any_cast gives null, and a Player destroyed since gives null through
    // its handle.
    const Stored* stored = std::any_cast<Stored>(&entity.UserData);
    return stored ? stored->first.Get() : nullptr;
}

void PlayerEntity::InstallEntitySetup(Engine::Net::NetworkLayer& layer) {
    Engine::Net::NetworkLayer* target = &layer;
    layer.SetEntitySetup(Net::NetworkTemplates::Player,
                         [target](Engine::Net::NetEntity& entity) { Build(entity, target); });
}

}  // namespace Ruvo::Match
