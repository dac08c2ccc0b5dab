#pragma once
// A navigation surface: the component through which a scene carries its navigation mesh.
// The mesh itself is data baked once (NavMesh) and may be shared by several surfaces; giving
// a surface other data replaces what its scene navigates on.
#include <memory>

#include "engine/core/Object.h"
#include "engine/nav/NavMesh.h"

namespace Engine::Nav {

class NavSurface : public Component {
public:
    // The mesh this surface navigates on (null: none yet).
    const std::shared_ptr<const NavMesh>& Data() const { return _data; }
    void SetData(std::shared_ptr<const NavMesh> data) { _data = std::move(data); }
    bool HasData() const { return _data && _data->IsBaked(); }

private:
    std::shared_ptr<const NavMesh> _data;
};

}  // namespace Engine::Nav
