#pragma once
// A UI element that refreshes itself at start.
#include "engine/core/Object.h"

class GameUIElement : public Engine::Component {
public:
    void Start() override { Refresh(); }
    virtual void Refresh() = 0;
};
