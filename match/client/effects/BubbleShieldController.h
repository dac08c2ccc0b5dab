#pragma once
// The spawn-protection bubble of one player: grows when activated, follows its player while the
// player is invincible, and shrinks, fades out and destroys itself once invincibility ends (or
// was never seen for a second). Turned to the camera every frame.
#include <functional>

#include "engine/core/Routine.h"
#include <string>
#include <vector>

#include "contracts/matchclient/IBubbleShieldController.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Sequence.h"

namespace Ruvo::Match {
class Player;
}

namespace Ruvo::Effects {

class BubbleShieldController : public Engine::Component, public Match::IBubbleShieldController {
public:
    static constexpr float RECOMMENDED_GROW_DURATION = 1.5f;
    static constexpr float RECOMMENDED_SHRINK_DURATION = 0.75f;
    static constexpr float RECOMMENDED_GROW_DURATION_FOR_INSTANT_BUBBLE = 0.25f;
    static constexpr float NOT_INVINCIBLE_TIME_FOR_DEACTIVATION = 1.0f;

    // Template values.
    Engine::Transform* _transformToBillboard = nullptr;
    Engine::Transform* _transformToScale = nullptr;
    float _regularSizeScale = 1.0f;
    float _endSizeScale = 1.2f;
    std::vector<Engine::SpriteRenderer*> _spriteRenderersToFade;
    Engine::ParticleSystem* _pulseParticle = nullptr;

    // Follows the main camera.
    void Activate(float growDuration, float endDuration, Match::Player& player) override;
    void Activate(float growDuration, float endDuration, Match::Player& player, Engine::Transform* cameraTransform);
    int PlayerId() const override { return _playerId; }
    bool ShrinkStarted() const { return _shrinkSequenceStarted; }

    void Update() override;
    void OnDestroy() override;

private:
    void ResetVisuals();
    void StartShrink();
    Engine::Routine DestroyAfter(float seconds);

    Engine::Sequence _scaleSequence;
    Engine::Handle<Engine::GameObject> _cameraObject;
    Engine::Handle<Match::Player> _ownerPlayer;
    float _endDuration = RECOMMENDED_SHRINK_DURATION;
    bool _lastUpdateIsInvincible = false;
    float _notInvincibleTime = 0.0f;
    int _playerId = 0;
    bool _shrinkSequenceStarted = false;
};

// Makes bubbles from the "BubbleShield" template at the scene root of the match.
class BubbleShieldFactory : public Match::IBubbleShieldFactory {
public:
    static constexpr const char* TemplateName = "BubbleShield";
    Match::IBubbleShieldController* CreateBubbleShield(const glm::vec3& position) override;
};

}  // namespace Ruvo::Effects
