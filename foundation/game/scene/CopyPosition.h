#pragma once
// At start and every frame, puts `target` at the world position of `source`.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class CopyPosition : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> source;
    Engine::Handle<Engine::GameObject> target;
    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};
