#pragma once
// Destroys its own object after a while of game time; meant for scene or animation events.
#include "engine/core/Object.h"

class DestructionHelper : public Engine::Component {
public:
    float destroyAfterSeconds = 1.0f;
    void DestroyAfterSeconds() { DestroyAfterSeconds(destroyAfterSeconds); }
    void DestroyAfterSeconds(float duration);
};
