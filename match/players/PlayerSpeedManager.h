#pragma once
// The player's two replicated speeds: Speed (now) and SpeedMax (the top). The authority sets
// SpeedMax from the character and its level bonus, raises it for a while on a speed pickup and
// keeps Speed from exceeding it; every reader gets both times the match speed multiplier.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/game/CallbackList.h"

namespace Engine {
class ParticleSystem;
}

namespace Ruvo::Match {

class Player;

class PlayerSpeedManager : public Engine::Component {
public:
    // Template value: the speed-boost effect around the player (none on a headless entity).
    Engine::GameObject* _speedEffect = nullptr;

    Infrastructure::CallbackList<float> ClientOnSpeedChanged;

    void Bind(Player& player);
    void EntityAttached();

    float Speed() const;
    float MaxMoveSpeed() const;
    float AuthorityDefaultMaxMoveSpeed();
    bool AuthorityHasSpeedBoost() const;
    void AuthorityModifySpeed(float modification, float duration);
    void SetSpeed(float speed);
    void ResetSpeed() { SetSpeed(0.0f); }
    void SetEnabledSpeedEffect(bool isEnabled);
    bool IsSpeedEffectActive() const { return _isSpeedEffectActive; }

private:
    void AuthorityPlayerDiedCallback();
    void AuthorityOnSpeedChanged();
    void ClientSpeedMaxChangedCallback();
    void ClientSpeedChangedCallback();
    void ShowSpeedEffect(bool shown);
    Engine::Routine SpeedModificationRoutine(float duration);

    Player* _player = nullptr;
    float _defaultMoveSpeed = 0.0f;
    Engine::RoutineHandle _speedModificationRoutine;
    float _clientLastSpeedMax = 0.0f;
    bool _isSpeedEffectActive = false;
};

}  // namespace Ruvo::Match
