/*
 * Plays or stops the particle systems and moves one reusable scale sequence along with them. The
 * sequence runs from the present scale to 0, so forward hides and backward shows. Awake builds it
 * unless Initialize already did.
 */
#include "foundation/game/ui/ParticleSystemHandler.h"

#include "engine/tween/TransformTweens.h"

namespace Ruvo::Utils {

void ParticleSystemHandler::Awake() {
    if (!particleSystemToScale.empty() && !_scaleSequence) Initialize(scaleDuration);
}

void ParticleSystemHandler::Initialize(float duration) {
    // Only an active sequence of the same length is kept; a killed one is rebuilt.
    if (duration == scaleDuration && _scaleSequence && _scaleSequence->IsActive()) return;
    scaleDuration = duration;
    if (_scaleSequence) _scaleSequence->Kill();
    Engine::Sequence sequence = Engine::Sequence::Create();
    // Keeps the sequence after it finishes, so it can be played backwards later.
    sequence.SetAutoKill(false);
    for (auto& handle : particleSystemToScale)
        if (auto* object = handle.Get())
            sequence.Join(Engine::TransformTweens::Scale(object->GetTransform(), 0.0f, duration).SetEase(Engine::Ease::InBack));
    // Left running, it would shrink the objects as soon as it was built.
    sequence.Pause();
    _scaleSequence = sequence;
}

void ParticleSystemHandler::SetVisibility(bool isVisible, bool useAnimation) {
    for (auto& handle : targetParticleSystem) {
        auto* system = handle.Get();
        if (!system) continue;
        if (isVisible)
            system->Play();
        else
            system->Stop(true, useAnimation ? Engine::ParticleSystemStopBehavior::StopEmitting
                                            : Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    }
    if (!_scaleSequence) return;
    // Rewind and Complete jump to the shown and hidden ends without animating.
    if (isVisible && useAnimation)
        _scaleSequence->PlayBackwards();
    else if (isVisible)
        _scaleSequence->Rewind();
    else if (useAnimation)
        _scaleSequence->PlayForward();
    else
        _scaleSequence->Complete();
}

void ParticleSystemHandler::OnDestroy() {
    if (_scaleSequence) _scaleSequence->Kill();
}

}  // namespace Ruvo::Utils
