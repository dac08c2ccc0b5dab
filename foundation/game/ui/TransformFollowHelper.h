#pragma once
// Every frame, places its object at the x and z of one transform and the y of another.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::Utils {

class TransformFollowHelper : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> transformToFollowXZ;
    Engine::Handle<Engine::GameObject> transformToFollowY;
    void Update() override;
};

}  // namespace Ruvo::Utils
