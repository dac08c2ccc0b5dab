#pragma once
// The ear of the scene: spatial sources are heard relative to the active listener's
// transform. With several enabled listeners the first one enabled is used.
#include "engine/core/Object.h"

namespace Engine::Audio {

class AudioListener : public Component {
public:
    ~AudioListener() override;
    // The listener in use, or null when none is active and enabled.
    static AudioListener* Active();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Engine::Audio
