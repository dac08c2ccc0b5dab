#pragma once
// Starts the artillery effect on a borrowed artillery visual: the client half of an artillery
// attack hands over the instance and its flight (the match effects install it; none on a
// headless process, where the instance is only bookkept).
#include "engine/core/Object.h"  // glm vectors

namespace Ruvo::Match {

struct ArtilleryFlight {
    glm::vec3 Start{0.0f};
    glm::vec3 Target{0.0f};
    float Duration = 0.0f;
    float AreaRadius = 0.0f;
    float AreaDuration = 0.0f;
    float ArcHeight = 4.0f;
    bool ShakeCamera = false;
};

class IArtilleryEffects {
public:
    virtual ~IArtilleryEffects() = default;
    // Logs "No supported effect found" when the instance carries neither artillery kind.
    virtual void Activate(Engine::GameObject& effect, const ArtilleryFlight& flight) = 0;

    static IArtilleryEffects* Instance() { return _instance; }
    static void Install(IArtilleryEffects* effects) { _instance = effects; }

private:
    static inline IArtilleryEffects* _instance = nullptr;
};

}  // namespace Ruvo::Match
