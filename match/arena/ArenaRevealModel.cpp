/*
 * Builds a miniature of an arena out of coloured cubes. Build collects the floor rectangles, or
 * makes up one square when the layout has none, measures their joint bounds, and derives from them
 * the scale and offset of the "Model" object. Floors and walls are then added under that object in
 * the layout's own coordinates, so its transform alone shrinks and centres them.
 */
#include "match/arena/ArenaRevealModel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace Ruvo::Match {

namespace {

const glm::vec4 FloorColor{0.62f, 0.66f, 0.58f, 1.0f};
const glm::vec4 WallColor{0.38f, 0.36f, 0.40f, 1.0f};

// Joint rectangle of the floors added so far. The flag lets the first rectangle replace the
// initial zeros; otherwise a single floor from 10 to 20 would be measured as 0 to 20.
struct Bounds {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    bool any = false;
    void Add(float x0, float z0, float x1, float z1) {
        if (!any) {
            minX = x0, minZ = z0, maxX = x1, maxZ = z1;
            any = true;
            return;
        }
        minX = std::min(minX, x0), minZ = std::min(minZ, z0);
        maxX = std::max(maxX, x1), maxZ = std::max(maxZ, z1);
    }
};

// Position, yaw and size are local to the parent, so the parent's scale and offset apply on top of
// them.
void Block(Engine::GameObject& parent, const std::string& name, const glm::vec3& centre, const glm::vec3& size, float yaw,
           const glm::vec4& color) {
    Engine::GameObject* object = Engine::GameObject::Create(name, &parent);
    auto& transform = object->GetTransform();
    transform.SetLocalPosition(centre);
    transform.SetLocalEulerAngles({0.0f, yaw, 0.0f});
    transform.SetLocalScale(size);
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Mesh::Primitive(Engine::PrimitiveType::Cube));
    auto material = Engine::Material::Create(name, "Standard");
    material->SetColor("_Color", color);
    object->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
}

// Colliders on other layers are left out of the model.
bool IsWall(int layer) { return layer == Layout::ArenaLayers::Solid || layer == Layout::ArenaLayers::Default; }

}  // namespace

void ArenaRevealModel::Build(const Layout::ArenaLayoutData& layout, Engine::GameObject& root) {
    std::vector<Layout::SurfaceData> floors = layout.Surfaces;
    if (floors.empty()) {
        // A generated arena is grown per match: show the square its rooms and gaps would fill.
        const auto& g = layout.Generator;
        // Average room width plus spacing, times the rooms along one side of a square grid. With
        // widths 10 and 20, spacing 2 and 5 rooms: a room takes 17, the side holds ceil(sqrt(5)) =
        // 3, so half is 25.5 and the slab runs from -25.5 to 25.5. Only the x sizes are used, and
        // a room count below 1 counts as 1.
        const float room = (g.MinRoomSize.x + g.MaxRoomSize.x) * 0.5f + static_cast<float>(g.RoomSpacing);
        const float half = 0.5f * room * std::ceil(std::sqrt(static_cast<float>(std::max(1, g.RoomCount))));
        floors.push_back({0, -half, -half, half, half});
    }
    Bounds bounds;
    for (const auto& s : floors) bounds.Add(s.MinX, s.MinZ, s.MaxX, s.MaxZ);
    // The lower limit of 1 keeps the division below from dividing by zero when the floors have no
    // area.
    const float extent = std::max({bounds.maxX - bounds.minX, bounds.maxZ - bounds.minZ, 1.0f});
    // An extent of 100 gives 0.4; an extent of 20 stays at 1, since small arenas are not enlarged.
    const float scale = std::min(1.0f, ModelSide / extent);
    const glm::vec3 centre{(bounds.minX + bounds.maxX) * 0.5f, 0.0f, (bounds.minZ + bounds.maxZ) * 0.5f};

    Engine::GameObject* model = Engine::GameObject::Create("Model", &root);
    model->GetTransform().SetLocalScale(glm::vec3(scale));
    // The offset is in the root's space, where the model's own scale does not apply, so the centre
    // has to be scaled too: a centre at x = 50 with scale 0.4 needs -20.
    model->GetTransform().SetLocalPosition(-centre * scale);
    for (size_t i = 0; i < floors.size(); ++i) {
        const auto& s = floors[i];
        // The slab is lowered by half its thickness so that its top lies at y = 0.
        Block(*model, "Floor" + std::to_string(i),
              {(s.MinX + s.MaxX) * 0.5f, -FloorThickness * 0.5f, (s.MinZ + s.MaxZ) * 0.5f},
              {s.MaxX - s.MinX, FloorThickness, s.MaxZ - s.MinZ}, 0.0f, FloorColor);
    }
    // Counts the walls drawn, not the colliders, so the names stay consecutive when colliders are
    // skipped.
    int wall = 0;
    for (const auto& c : layout.Colliders)
        if (IsWall(c.Layer)) Block(*model, "Wall" + std::to_string(wall++), c.Position, c.Size, c.Yaw, WallColor);
}

}  // namespace Ruvo::Match
