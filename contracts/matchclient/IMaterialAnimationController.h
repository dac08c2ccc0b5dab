#pragma once
// A model's material animation as the arena's assets drive it: fading in and out and the hit
// flash on the model's own copies of its materials. The match effects' MaterialAnimationController
// implements it; a model template carries it only on a process that presents the match.
#include <string>
#include <vector>

namespace Engine {
class Renderer;
}

namespace Ruvo::Match {

class IMaterialAnimationController {
public:
    virtual ~IMaterialAnimationController() = default;
    // Collects the renderers' materials; a full fade takes transparencyDuration. The flash's
    // colour over its progress comes from the colour texts (none that read: the template's own),
    // and it lasts flashDuration when that is above 0 (else the template's own).
    virtual void Initialize(const std::vector<Engine::Renderer*>& renderers, float transparencyDuration,
                            const std::vector<std::string>& flashGradientColors, float flashDuration) = 0;
    virtual void SetVisibility(bool isVisible, bool useAnimation) = 0;
    virtual void DoFlashEffect() = 0;
};

}  // namespace Ruvo::Match
