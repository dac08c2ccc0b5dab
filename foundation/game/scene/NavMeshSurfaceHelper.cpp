/*
 * Hands shared mesh data to a surface when both exist.
 */
#include "foundation/game/scene/NavMeshSurfaceHelper.h"

void NavMeshSurfaceHelper::ApplyData() {
    Engine::Nav::NavSurface* surface = _surface.Get();
    if (!surface || !_data) return;
    surface->SetData(_data);
}
