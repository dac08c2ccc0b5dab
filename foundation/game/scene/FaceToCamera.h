#pragma once
// After all updates, faces the way the main camera faces (the camera's up as up).
#include "engine/core/Object.h"

class FaceToCamera : public Engine::Component {
public:
    void LateUpdate() override;
};
