#pragma once
// What drawing takes from a renderer before any camera looks at it: its mesh and its model
// matrix. Shared by the frame's walk over every renderer and by the chunk cache, so both
// compute the same values the same way.
#include <typeinfo>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace Engine::Draw::Detail {

struct Source {
    Renderer* renderer;
    const Mesh* mesh;
    glm::mat4 model;
};

inline bool HasMaterial(const Renderer& r) {
    for (const auto& m : r.SharedMaterials())
        if (m) return true;
    return false;
}

// Local to world, with the last parent's matrix kept: renderers under one parent (a grid
// of cells) take it once.
struct WorldMatrices {
    const Transform* parent = nullptr;
    glm::mat4 parentWorld{1.0f};

    static glm::mat4 Local(const Transform& t) {
        const glm::mat3 r = glm::mat3_cast(t.LocalRotation());
        const glm::vec3 s = t.LocalScale();
        glm::mat4 m(1.0f);
        m[0] = glm::vec4(r[0] * s.x, 0.0f);
        m[1] = glm::vec4(r[1] * s.y, 0.0f);
        m[2] = glm::vec4(r[2] * s.z, 0.0f);
        m[3] = glm::vec4(t.LocalPosition(), 1.0f);
        return m;
    }
    glm::mat4 Of(const Transform& t) {
        const Transform* p = t.Parent();
        if (!p) return Local(t);
        if (p != parent) {
            parent = p;
            parentWorld = p->LocalToWorldMatrix();
        }
        return parentWorld * Local(t);
    }
};

// The source of an active renderer with a material: a sprite draws the quad, a mesh
// renderer its filter's mesh, anything else (or one without a mesh) the box of its local
// bounds as the unit cube moved and scaled onto it.
inline Source MakeSource(Renderer* r, WorldMatrices& world, const Mesh* cube, const Mesh* quad) {
    Source src{r, nullptr, world.Of(r->GetTransform())};
    const std::type_info& type = typeid(*r);
    const bool sprite = type == typeid(SpriteRenderer) || (type != typeid(MeshRenderer) && dynamic_cast<SpriteRenderer*>(r));
    if (sprite) {
        src.mesh = quad;
    } else if (type == typeid(MeshRenderer) || dynamic_cast<MeshRenderer*>(r)) {
        for (const auto& c : r->GetGameObject().Components())
            if (typeid(*c) == typeid(MeshFilter) && !c->IsDestroyRequested()) {
                src.mesh = static_cast<const MeshFilter&>(*c).SharedMesh().get();
                break;
            }
    }
    if (!src.mesh) {
        const Bounds b = r->LocalBounds();
        src.model = src.model * glm::translate(glm::mat4(1.0f), b.center) * glm::scale(glm::mat4(1.0f), b.Size());
        src.mesh = cube;
    }
    return src;
}

}  // namespace Engine::Draw::Detail
