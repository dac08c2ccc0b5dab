#pragma once
// Whether the player stands in grass (authority: by its trigger's contacts, written to the state
// at each owner tick) and whether the local player's close sight touches it (clients).
#include "engine/core/Object.h"
#include "engine/netcode/EntityBehaviour.h"
#include "engine/physics/ITriggerListener.h"

namespace Ruvo::Match {

class Player;

class PlayerGrassDetector : public Engine::Component,
                            public Engine::Net::IEntityBehaviour,
                            public Engine::Physics::ITriggerListener {
public:
    void Bind(Player& player) { _player = &player; }

    // A collider stayed in the player's trigger during a physics step.
    void OnTriggerStay(Engine::Physics::Collider& other) override;
    void SimulateOwner(Engine::Net::NetEntity& entity) override;
    void FixedUpdate() override;

    bool IsTouchingGrass() const { return _isTouchingGrass; }

private:
    Player* _player = nullptr;
    bool _isTouchingGrass = false;
    bool _isSeenByPlayer = false;
};

}  // namespace Ruvo::Match
