#pragma once
// Where a model's HUD display belongs: at the world height of `positionTransform` (its own
// object when none is set).
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class PlayerHudDisplayCreationData : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> positionTransform;
    float YPosition() const;
};
