/*
 * Moves a player entity and keeps its velocity, speed and replicated transform in step. A
 * client-only process queues input as a command, and ExecuteCommand applies it at once; a
 * dedicated server holds the command there until FixedUpdate; a process that is both client and
 * authority moves the player directly. The owner writes the resulting transform to the state, and
 * remote copies read it back in Update. Bind must come before Attached, which uses the player, and
 * before any movement, which uses the mover unchecked.
 */
#include "match/players/PlayerController.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "contracts/bots/BotContracts.h"
#include "contracts/matchclient/IMatchUI.h"
#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "engine/physics/CharacterMover.h"
#include "match/core/MatchService.h"
#include "match/net/schema/PlayerMovementCommand.h"
#include "match/net/schema/ReplicatedStates.h"
#include "match/players/Player.h"
#include "match/players/PlayerMovement.h"
#include "match/players/PlayerSpeedManager.h"
#include "match/players/WeaponData.h"

namespace Ruvo::Match {

void PlayerController::Bind(Player& player, Engine::Physics::CharacterMover& mover, Engine::Net::NetEntity& entity) {
    _player = &player;
    _characterController = &mover;
    _entity = &entity;
}

void PlayerController::Attached(Engine::Net::NetEntity& entity) {
    if (!_entity) _entity = &entity;
    Engine::Transform& t = GetTransform();
    const glm::vec3 p = t.Position();
    _player->PlaceAt(glm::vec3(p.x, ATTACH_HEIGHT, p.z));
    // The dedicated server takes velocity from executed commands; everywhere else it is
    // derived from positions.
    _setVelocityManually = !MatchService::EnvironmentIsAuthorityOnly();
    // No earlier position of this player is known yet, so the first derived velocity must be zero
    // instead of a jump from a stale point.
    _isFirstManualVelocitySet = true;
    if (_entity->IsOwner()) WriteStateTransform();
}

void PlayerController::RuvanDataSet() {
    // Without a weapon the projectile data keeps its previous values.
    if (const WeaponData* weapon = _player->Weapon()) {
        _regularProjectileData = weapon->GetRegularProjectileData();
        _supershotProjectileData = weapon->GetSuperShotProjectileData();
    }
}

void PlayerController::ClientInitOwner() {
    // The owner's velocity comes from its own movement; left on, the derived value would overwrite
    // it at each fixed step. This has to run after Attached, which switches the flag back on in a
    // process with a client.
    _setVelocityManually = false;
    _isOwningClient = true;
    if (IRuvoJoystick* joystick = MovementJoystick()) joystick->Activate(false, 0.0f);
}

IRuvoJoystick* PlayerController::MovementJoystick() const {
    if (_movementJoystick) return _movementJoystick;
    IMatchUI* ui = IMatchUI::Instance();
    return ui ? ui->MovementJoystick() : nullptr;
}

glm::vec3 PlayerController::Velocity() const {
    // A bot with a navigator reports the navigator's velocity, and _velocity is ignored for it.
    if (_player && _player->IsBot() && _player->Navigator()) return _player->Navigator()->Velocity();
    return _velocity;
}

float PlayerController::MoveSpeed() const {
    PlayerSpeedManager* speed = _player ? _player->SpeedManager() : nullptr;
    return speed ? speed->MaxMoveSpeed() : 0.0f;
}

bool PlayerController::InputGateOpen() const {
    // Controls start disabled, so no input is made until they are switched on. Command execution
    // repeats the match and teleport checks but not this one, so a command queued before controls
    // were disabled can still run.
    return _controlsEnabled && MatchService::IsInMatch() && !_player->IsTeleporting();
}

// ---- movement input

glm::vec3 PlayerController::CreateMovementDirection() const {
    IRuvoJoystick* joystick = MovementJoystick();
    glm::vec2 stick(0.0f);
    // A pull of exactly 0.1 or less counts as no input, which filters small stick movements. The
    // zero direction still goes through the navigator and on as a normal step.
    if (joystick && joystick->PullMagnitude() > MOVEMENT_MIN_PULL_MAGNITUDE) stick = joystick->Direction();
    const glm::vec3 wanted(stick.x, 0.0f, stick.y);
    IPlayerNavigator* navigator = _player->Navigator();
    if (!navigator) return wanted;
    return navigator->MutateMoveDirectionIfWalkingIntoWall(wanted, _player->Position(), MoveSpeed(),
                                                           IBotPlayer::NavigationColliderRadius);
}

void PlayerController::SimulateController(Engine::Net::NetEntity& entity) {
    if (InputGateOpen()) ClientCreateMovementInput(entity);
}

void PlayerController::ClientCreateMovementInput(Engine::Net::NetEntity& entity) {
    const glm::vec3 move = CreateMovementDirection();
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Net::CommandPtr command = Net::PlayerMovementCommand::Create(entity);
        Net::PlayerMovementCommand::Input(*command).SetMove(move);
        // Queued for a zero direction too, so each step with an open gate produces one command.
        entity.QueueInput(std::move(command));
    } else {
        HandleLocalPlayMovement(move);
    }
}

void PlayerController::SimulateOwner(Engine::Net::NetEntity& /*entity*/) {
    if (!MatchService::EnvironmentIsClientOnly() && _player->IsBot() && _player->Navigator()) {
        // A bot's speed lives in its navigator and not in a command, so it is passed to the speed
        // manager here.
        if (PlayerSpeedManager* speed = _player->SpeedManager())
            speed->SetSpeed(glm::length(_player->Navigator()->Velocity()));
    }
    WriteStateTransform();
}

// ---- command execution

void PlayerController::ExecuteCommand(Engine::Net::NetEntity& /*entity*/, Engine::Net::NetCommand& command,
                                      bool resetState) {
    if (!Net::PlayerMovementCommand::Is(command)) return;
    if (MatchService::EnvironmentHasClient()) {
        ExecutePlayerMovementCommand(command, resetState);
        return;
    }
    // Dedicated server: only the latest command before a fixed step runs.
    _authorityLastMovementCommand = command.shared_from_this();
    // A newer command replaces the stored one: of three that arrive between two fixed steps, only
    // the third moves the player. Sending more commands therefore does not make a player move
    // further.
    _authorityLastResetState = resetState;
}

void PlayerController::ExecutePlayerMovementCommand(Engine::Net::NetCommand& command, bool resetState) {
    // Leaving here also leaves the command's result unwritten.
    if (!MatchService::IsInMatch() || _player->IsTeleporting()) return;
    PlayerSpeedManager* speed = _player->SpeedManager();
    Net::PlayerMovementCommandResult result = Net::PlayerMovementCommand::Result(command);
    // A reset takes the position and velocity stored in the result as they are. The input is not
    // simulated, so the player lands on the given x and z instead of moving on from them.
    if (resetState) {
        _velocity = result.GetVelocity();
        const glm::vec3 authority = result.GetPosition();
        // The result carries x and z; the height stays the entity's own.
        _player->PlaceAt(glm::vec3(authority.x, GetTransform().Position().y, authority.z));
        if (speed) speed->SetSpeed(glm::length(_velocity));
        return;
    }
    const glm::vec3 move = Net::PlayerMovementCommand::Input(command).GetMove();
    const Engine::Net::NetworkLayer* layer = _player->Layer();
    // Prediction and authority both run this method, and their results can only agree if they step
    // by the same time. The fixed step is used only when the player has no layer.
    const float dt = layer ? layer->FrameDeltaTime() : Engine::Time::FixedDeltaTime();
    const PlayerMovementStep step = PlayerMovement::Step(*_characterController, move, MoveSpeed(), dt, true);
    // The result is kept on the command, in the same fields that the reset branch reads.
    result.SetPosition(step.Position);
    result.SetVelocity(step.Velocity);
    _velocity = step.Velocity;
    if (speed) speed->SetSpeed(glm::length(_velocity));
    // A zero velocity has no direction to look in, so a player who stops keeps its last facing.
    if (glm::length(_velocity) > 0.0f) GetTransform().SetLocalRotation(Engine::Transform::LookRotation(_velocity));
    if (_entity && _entity->IsOwner()) WriteStateTransform();
}

void PlayerController::HandleLocalPlayMovement(const glm::vec3& move) {
    const PlayerMovementStep step =
        PlayerMovement::Step(*_characterController, move, MoveSpeed(), Engine::Time::FixedDeltaTime(), false);
    _velocity = step.Velocity;
    if (PlayerSpeedManager* speed = _player->SpeedManager()) speed->SetSpeed(glm::length(_velocity));
    if (glm::length(_velocity) > 0.0f) {
        Engine::Transform& t = GetTransform();
        // Each step covers 15 percent of the remaining turn: a gap of 90 degrees shrinks to 76.5
        // after one step and to about 65 after two.
        t.SetLocalRotation(glm::slerp(t.LocalRotation(), Engine::Transform::LookRotation(_velocity), LOCAL_PLAY_TURN_FACTOR));
    }
    if (_entity && _entity->IsOwner()) WriteStateTransform();
}

// ---- per step and per frame

void PlayerController::UpdateDerivedVelocity() {
    if (!_setVelocityManually) return;
    const glm::vec3 position = GetTransform().Position();
    if (_isFirstManualVelocitySet) {
        _velocity = glm::vec3(0.0f);
        _isFirstManualVelocitySet = false;
    } else {
        // Displacement over one fixed step: 0.1 units in a step of 0.02 seconds gives 5 units per
        // second.
        _velocity = (position - _lastFixedUpdatePosition) / Engine::Time::FixedDeltaTime();
    }
    _lastFixedUpdatePosition = position;
}

void PlayerController::FixedUpdate() {
    if (!_player || !_entity) return;
    // Measured before any movement below, so it covers the distance since the previous fixed
    // step's measurement. Local movement then replaces it with the velocity of its own step.
    UpdateDerivedVelocity();
    if (MatchService::EnvironmentIsAuthorityAndClient() && MatchService::IsInMatch() && _localPlayControlActive &&
        _player->IsLocalPlayerInLocalPlay() && InputGateOpen())
        HandleLocalPlayMovement(CreateMovementDirection());
    if (_authorityLastMovementCommand) {
        // Taken out of the member before it runs, so a command is executed once and a fixed step
        // without a new one moves nothing.
        Engine::Net::CommandPtr command = std::move(_authorityLastMovementCommand);
        _authorityLastMovementCommand.reset();
        ExecutePlayerMovementCommand(*command, _authorityLastResetState);
    }
}

void PlayerController::Update() {
    // Remote copies follow the authority's transform; the controller keeps its prediction.
    if (!_entity || _entity->IsOwner() || _entity->HasControl() || !_entity->IsAttached()) return;
    const Engine::Net::TransformValue t = _entity->State().SmoothedTransform(Net::IPlayer::TransformIndex);
    Engine::Transform& transform = GetTransform();
    // Players move on the ground plane: the height stays the entity's own.
    transform.SetPosition(glm::vec3(t.position.x, transform.Position().y, t.position.z));
    transform.SetEulerAngles(glm::vec3(0.0f, t.euler.y, 0.0f));
}

void PlayerController::LateUpdate() {
    if (!_player || !_targeterModel || !_player->HasControl() || !MatchService::IsInMatch() || !_controlsEnabled) return;
    IRuvoJoystick* joystick = MovementJoystick();
    if (!joystick) return;
    const glm::vec3 v(joystick->Horizontal(), 0.0f, joystick->Vertical());
    const float length = glm::length(v);
    // Degrees from stick up, growing to the right: up is 0, right is 90, down is 180. The length
    // check avoids dividing by zero when the stick is at rest.
    const float angle = length > 0.0f ? glm::degrees(std::atan2(v.x / length, v.z / length)) : 0.0f;
    _targeterModel->SetMovementDirectionIndication(joystick->PullMagnitude() > MOVEMENT_MIN_PULL_MAGNITUDE, angle);
}

void PlayerController::WriteStateTransform() {
    // SimulateOwner calls this unconditionally, so the ownership check here is what keeps other
    // copies from writing the state.
    if (!_entity || !_entity->IsOwner()) return;
    Engine::Transform& t = GetTransform();
    Engine::Net::TransformValue value;
    value.position = t.Position();
    // Only the yaw is replicated, and Update applies only the yaw, so pitch and roll stay out of
    // the state.
    value.euler = glm::vec3(0.0f, t.EulerAngles().y, 0.0f);
    _entity->State().SetTransform(Net::IPlayer::TransformIndex, value);
}

}  // namespace Ruvo::Match
