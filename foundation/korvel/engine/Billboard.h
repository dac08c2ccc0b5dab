#pragma once
// Turns its object to face a camera (the main camera when none is set), once every
// FrameSkip + 2 frames.
#include "engine/camera/Camera.h"
#include "engine/core/Handle.h"
#include "foundation/korvel/engine/KorvSceneBehaviour.h"

namespace Korvel::Engine {

class Billboard : public KorvSceneBehaviour {
public:
    // Faces away from the camera instead.
    bool Reverse = false;
    // Faces the camera's position rather than its viewing direction.
    bool Vertical = false;
    ::Engine::Handle<::Engine::Camera> Camera;
    int FrameSkip = 0;

    void Update() override;

private:
    int _frameCounter = 0;
};

}  // namespace Korvel::Engine
