#pragma once
// The input side of a player entity, movement half: the owning client turns the movement
// joystick into one movement command per simulation step and predicts it; the dedicated server
// executes the latest command it received at its next fixed step; local play moves the local
// player directly. It also keeps each player's velocity for the aim prediction of others and
// carries the entity's transform between the state and the object.
//
// Safety: the server takes only Move from a command (flattened and normalised here; the schema
// drops non-finite values), never a speed or a position, and the layer hands it only the
// controlling connection's commands.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/netcode/EntityBehaviour.h"
#include "engine/netcode/NetCommand.h"
#include "match/players/ProjectileData.h"

namespace Engine::Net {
class NetEntity;
}
namespace Engine::Physics {
class CharacterMover;
}

namespace Ruvo::Match {

class Player;
class IRuvoJoystick;

// Shows the movement direction of the owning client (the targeter model implements it).
class IMovementDirectionIndicator {
public:
    virtual ~IMovementDirectionIndicator() = default;
    virtual void SetMovementDirectionIndication(bool isVisible, float angleDegrees) = 0;
};

class PlayerController : public Engine::Component, public Engine::Net::IEntityBehaviour {
public:
    static constexpr float MOVEMENT_MIN_PULL_MAGNITUDE = 0.1f;
    static constexpr float REGULAR_ATTACK_MIN_PULL_MAGNITUDE = 0.5f;
    static constexpr float SUPER_SHOT_MIN_PULL_MAGNITUDE = 0.5f;
    static constexpr float ARTILLERY_REGULAR_ATTACK_MIN_PULL_MAGNITUDE = 0.25f;
    static constexpr float ARTILLERY_SUPER_SHOT_MIN_PULL_MAGNITUDE = 0.25f;
    static constexpr float ARTILLERY_INTERACTION_ADDON_RATIO = 0.5f;
    static constexpr float SHOOTING_DIRECTION_TO_AIM_POSITION_MULTIPLIER = 10.0f;
    static constexpr float SUPERSHOT_JOYSTICK_LOCK_AFTER_USE_DURATION = 0.1f;
    // Height at which every player entity is attached.
    static constexpr float ATTACH_HEIGHT = 0.1f;
    // Local play turns the player toward its velocity by this factor per step.
    static constexpr float LOCAL_PLAY_TURN_FACTOR = 0.15f;

    // Set-up (the entity template's hook).
    void Bind(Player& player, Engine::Physics::CharacterMover& mover, Engine::Net::NetEntity& entity);
    void SetMovementDirectionIndicator(IMovementDirectionIndicator* indicator) { _targeterModel = indicator; }
    // Tests and the HUD: the joystick read by the movement input (the match UI's by default).
    void SetMovementJoystick(IRuvoJoystick* joystick) { _movementJoystick = joystick; }

    // ---- entity behaviour
    void Attached(Engine::Net::NetEntity& entity) override;
    void SimulateController(Engine::Net::NetEntity& entity) override;
    void SimulateOwner(Engine::Net::NetEntity& entity) override;
    void ExecuteCommand(Engine::Net::NetEntity& entity, Engine::Net::NetCommand& command, bool resetState) override;

    void RuvanDataSet();
    void ClientInitOwner();
    bool IsOwningClient() const { return _isOwningClient; }

    glm::vec3 Velocity() const;
    float MoveSpeed() const;
    bool ControlsEnabled() const { return _controlsEnabled; }
    void SetControlsEnabled(bool enabled) { _controlsEnabled = enabled; }
    bool LocalPlayControlActive() const { return _localPlayControlActive; }
    void LocalPlayAssignControl() { _localPlayControlActive = true; }
    void LocalPlayRevokeControl() { _localPlayControlActive = false; }
    const ProjectileData& RegularProjectileData() const { return _regularProjectileData; }
    const ProjectileData& SupershotProjectileData() const { return _supershotProjectileData; }
    // Dedicated server: a command is stored for the next fixed step.
    bool HasPendingCommand() const { return static_cast<bool>(_authorityLastMovementCommand); }

    // The movement input of one step: the stick direction bent away from walls.
    glm::vec3 CreateMovementDirection() const;
    // Local play: moves by `move` as it is and turns smoothly.
    void HandleLocalPlayMovement(const glm::vec3& move);

    // ---- engine hooks
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    void ClientCreateMovementInput(Engine::Net::NetEntity& entity);
    void ExecutePlayerMovementCommand(Engine::Net::NetCommand& command, bool resetState);
    bool InputGateOpen() const;
    void UpdateDerivedVelocity();
    IRuvoJoystick* MovementJoystick() const;
    void WriteStateTransform();

    Player* _player = nullptr;
    Engine::Physics::CharacterMover* _characterController = nullptr;
    Engine::Net::NetEntity* _entity = nullptr;
    IMovementDirectionIndicator* _targeterModel = nullptr;
    bool _controlsEnabled = false;
    IRuvoJoystick* _movementJoystick = nullptr;
    glm::vec3 _velocity{0.0f};
    glm::vec3 _lastFixedUpdatePosition{0.0f};
    bool _setVelocityManually = true;
    bool _isFirstManualVelocitySet = true;
    ProjectileData _regularProjectileData;
    ProjectileData _supershotProjectileData;
    bool _localPlayControlActive = false;
    bool _isOwningClient = false;
    Engine::Net::CommandPtr _authorityLastMovementCommand;
    bool _authorityLastResetState = false;
};

}  // namespace Ruvo::Match
