/*
 * Runs a shield bubble from growth to removal. Activate binds the owner and starts the growth,
 * Update follows the owner and watches its invincibility, and StartShrink plays the closing tweens
 * and schedules DestroyAfter. Growth and shrink share _scaleSequence, so ResetVisuals kills the
 * old sequence before a new one is stored.
 */
#include "match/client/effects/BubbleShieldController.h"

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "match/players/Player.h"

namespace Ruvo::Effects {

namespace {

void SetSpriteAlpha(Engine::SpriteRenderer& sprite, float alpha) {
    glm::vec4 color = sprite.Color();
    color.a = alpha;
    sprite.SetColor(color);
}

}  // namespace

void BubbleShieldController::Activate(float growDuration, float endDuration, Match::Player& player) {
    Engine::Camera* camera = Engine::Camera::Main();
    Activate(growDuration, endDuration, player, camera ? &camera->GetTransform() : nullptr);
}

void BubbleShieldController::Activate(float growDuration, float endDuration, Match::Player& player,
                                      Engine::Transform* cameraTransform) {
    // Kept as a handle and looked up on each update; with no camera the bubble simply isn't
    // turned.
    _cameraObject = Engine::Handle<Engine::GameObject>(cameraTransform ? &cameraTransform->Owner() : nullptr);
    _ownerPlayer = Engine::Handle<Match::Player>(&player);
    _endDuration = endDuration;
    _playerId = player.Id();
    StopAllRoutines();
    if (_pulseParticle) _pulseParticle->SetDuration(1.0f);
    ResetVisuals();
    _scaleSequence = Engine::Sequence::Create();
    if (!_transformToScale) return;
    _transformToScale->SetLocalScale(glm::vec3(0.0f));
    _scaleSequence.Append(Engine::TransformTweens::Scale(*_transformToScale, _regularSizeScale, growDuration)
                              .SetEase(Engine::Ease::OutCirc)
                              .OnComplete([this] {
                                  if (_pulseParticle) _pulseParticle->Play();
                              }));
}

// Ends the running sequence and pulse and makes the sprites opaque again; the scale is left for
// the caller to set.
void BubbleShieldController::ResetVisuals() {
    _scaleSequence.Kill();
    if (_pulseParticle) _pulseParticle->Stop();
    for (Engine::SpriteRenderer* sprite : _spriteRenderersToFade)
        if (sprite) SetSpriteAlpha(*sprite, 1.0f);
}

void BubbleShieldController::Update() {
    if (_transformToBillboard) {
        if (Engine::GameObject* camera = _cameraObject.Get())
            _transformToBillboard->LookAt(camera->GetTransform().Position(), glm::vec3(0.0f, -1.0f, 0.0f));
    }
    Match::Player* owner = _ownerPlayer.Get();
    // A missing or dead owner stops the following and the invincibility check, while a shrink
    // already begun still finishes through its tweens and routine.
    if (!owner || !owner->IsAlive()) return;
    GetTransform().SetPosition(owner->GetTransform().Position());
    if (_shrinkSequenceStarted) return;
    if (_notInvincibleTime >= NOT_INVINCIBLE_TIME_FOR_DEACTIVATION) {
        StartShrink();
        return;
    }
    // Losing invincibility starts the shrink at once. While the owner stays not invincible, frame
    // times add up instead: two such updates of 0.02 s give 0.04, and the shrink starts on the
    // update that finds the limit reached. Becoming invincible does not reset the sum.
    const bool invincible = owner->IsInvincible();
    if (invincible == _lastUpdateIsInvincible) {
        if (!invincible) _notInvincibleTime += Engine::Time::DeltaTime();
    } else {
        if (!invincible) StartShrink();
        _lastUpdateIsInvincible = invincible;
    }
}

void BubbleShieldController::StartShrink() {
    // Keeps Update from starting a second shrink; the position is still followed.
    _shrinkSequenceStarted = true;
    ResetVisuals();
    _scaleSequence = Engine::Sequence::Create();
    if (_transformToScale) {
        // Growth may have been cut short, so the shrink starts from the full regular size.
        _transformToScale->SetLocalScale(glm::vec3(_regularSizeScale));
        _scaleSequence.Append(Engine::TransformTweens::Scale(*_transformToScale, _endSizeScale, _endDuration)
                                  .SetEase(Engine::Ease::InCirc));
    }
    for (Engine::SpriteRenderer* sprite : _spriteRenderersToFade) {
        if (!sprite) continue;
        Engine::Handle<Engine::SpriteRenderer> handle(sprite);
        // Joined fades run alongside the scaling, and the handle lets a fade outlive its sprite.
        _scaleSequence.Join(Engine::Tween::To<float>(
            [handle] { return handle.Get() ? handle.Get()->Color().a : 0.0f; },
            [handle](const float& alpha) {
                if (auto* s = handle.Get()) SetSpriteAlpha(*s, alpha);
            },
            0.0f, _endDuration));
    }
    StartRoutine(DestroyAfter(_endDuration));
}

Engine::Routine BubbleShieldController::DestroyAfter(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    _scaleSequence.Kill();
    if (_pulseParticle) _pulseParticle->Stop();
    if (OnDestroyed) {
        // The copy keeps the running function alive if the handler clears or replaces OnDestroyed.
        // It is called before Destroy, so the handler still gets a usable controller.
        auto callback = OnDestroyed;
        callback(*this);
    }
    Engine::Destroy(&GetGameObject());
}

// Covers removal by other means than DestroyAfter, so no tween goes on using this object's parts.
void BubbleShieldController::OnDestroy() { _scaleSequence.Kill(); }

// Gives null when the template isn't registered. The height is dropped, so (3, 5, 7) places the
// bubble at (3, 0, 7), and it has no owner until Activate is called.
Match::IBubbleShieldController* BubbleShieldFactory::CreateBubbleShield(const glm::vec3& position) {
    if (!Engine::SceneManager::HasTemplate(TemplateName)) return nullptr;
    Engine::GameObject* bubble = Engine::SceneManager::Instantiate(TemplateName);
    bubble->GetTransform().SetPosition(glm::vec3(position.x, 0.0f, position.z));
    return bubble->GetComponent<BubbleShieldController>();
}

}  // namespace Ruvo::Effects
