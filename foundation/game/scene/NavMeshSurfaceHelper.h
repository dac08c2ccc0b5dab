#pragma once
// Gives a navigation surface stored navigation-mesh data, when a scene or animation event
// asks (ApplyData). Both are scene data; with either missing ApplyData does nothing.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSurface.h"

class NavMeshSurfaceHelper : public Engine::Component {
public:
    void ApplyData();

    Engine::Handle<Engine::Nav::NavSurface> _surface;
    std::shared_ptr<const Engine::Nav::NavMesh> _data;
};
