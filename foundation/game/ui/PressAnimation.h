#pragma once
// The press animation shared by RuvoButton and ButtonActions: the first press records the rest
// scale of the animated transform; a press shrinks it to the rest scale times
// `pressedScalePercentage`, a release grows it back. Every scaling first completes the running
// tweens of the transform, then tweens its local scale linearly over `animationDuration`.
#include <optional>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::Utils {

struct PressAnimationSettings {
    bool shouldPlaySound = false;
    Engine::Audio::AudioClipPtr audioClip;
    bool shouldAnimate = true;
    glm::vec3 pressedScalePercentage{0.95f, 0.95f, 1.0f};
    float animationDuration = 0.1f;
    bool useDifferentTransform = false;
    // Its own object when left empty.
    Engine::Handle<Engine::GameObject> transformToAnimate;
};

class PressAnimation {
public:
    Engine::Transform& AnimatedTransform(Engine::Component& owner, const PressAnimationSettings& s) const;
    void Press(Engine::Component& owner, const PressAnimationSettings& s);
    // Back to the rest scale; false (and nothing) while no press was recorded.
    bool Release(Engine::Component& owner, const PressAnimationSettings& s);
    void ScaleTo(Engine::Component& owner, const PressAnimationSettings& s, const glm::vec3& size);
    // Sets the rest scale back at once when known.
    void RestoreScale(Engine::Component& owner, const PressAnimationSettings& s);
    void KillTweens(Engine::Component& owner, const PressAnimationSettings& s);
    const std::optional<glm::vec3>& OriginalScale() const { return _originalScale; }

private:
    glm::vec3 _pressedScale{1.0f};
    std::optional<glm::vec3> _originalScale;
};

}  // namespace Ruvo::Utils
