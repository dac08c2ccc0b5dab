#pragma once
// The mesh a MeshRenderer on the same object draws. Without one (or without a mesh in it)
// the renderer is drawn as the box of its local bounds.
#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshFilter final : public Component {
public:
    const std::shared_ptr<const Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
        _mesh = std::move(mesh);
        NotifyChanged();
    }

private:
    std::shared_ptr<const Mesh> _mesh;
};

}  // namespace Engine
