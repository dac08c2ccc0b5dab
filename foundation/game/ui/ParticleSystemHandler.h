#pragma once
// Shows and hides particle systems, with their transforms scaled in (backwards) and out
// (in-back easing) by one kept, paused sequence.
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Sequence.h"

namespace Ruvo::Utils {

class ParticleSystemHandler : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::ParticleSystem>> targetParticleSystem;
    std::vector<Engine::Handle<Engine::GameObject>> particleSystemToScale;
    float scaleDuration = 0.3f;

    void SetVisibility(bool isVisible, bool useAnimation = true);
    // Rebuilds the sequence for `duration` (nothing when it is the current one and exists).
    void Initialize(float duration);

    void Awake() override;
    void OnDestroy() override;

private:
    std::optional<Engine::Sequence> _scaleSequence;
};

}  // namespace Ruvo::Utils
