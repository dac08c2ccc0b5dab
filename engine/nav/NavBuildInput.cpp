/*
 * Gathers the bake's input by appending to flat lists. Floor goes into shared vertex and index
 * arrays with one area per triangle, while obstacles, volumes and regions are stored as given.
 * AddCollisionWorld fills the same lists through the single-item calls, so several sources can be
 * combined.
 */
#include "engine/nav/NavBuildInput.h"

#include <cmath>

namespace Engine::Nav {

void NavBuildInput::AddFloorTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area) {
    int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
    triangleAreas.push_back(static_cast<uint8_t>(area));
}

void NavBuildInput::AddFloorBox(const NavBox& box, int area) {
    const float c = std::cos(box.yaw), s = std::sin(box.yaw);
    const float y = box.centre.y + box.halfExtents.y;
    auto corner = [&](float lx, float lz) {
        // Turns a local offset by the yaw: at a quarter turn, local +x (1, 0) lands on world -z
        // (0, -1).
        return glm::vec3(box.centre.x + lx * c + lz * s, y, box.centre.z - lx * s + lz * c);
    };
    const float hx = box.halfExtents.x, hz = box.halfExtents.z;
    glm::vec3 p0 = corner(-hx, -hz), p1 = corner(hx, -hz), p2 = corner(hx, hz), p3 = corner(-hx, hz);
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {p0, p1, p2, p3});
    // Two triangles share the diagonal p0-p2, both facing up. With four vertices already stored,
    // base is 4 and the indices are 4, 6, 5 and 4, 7, 6.
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    triangleAreas.push_back(static_cast<uint8_t>(area));
    triangleAreas.push_back(static_cast<uint8_t>(area));
}

void NavBuildInput::AddObstacle(const Physics::Shape& shape, const glm::vec3& centre, float yaw) {
    obstacles.push_back({shape, centre, yaw});
}

void NavBuildInput::AddAreaVolume(const NavBox& box, int area) { areaVolumes.push_back({box, area}); }

void NavBuildInput::AddRegion(const NavBox& box, int region) { regions.push_back({box, region}); }

void NavBuildInput::AddCollisionWorld(const Physics::CollisionWorld& world, Physics::LayerMask floorMask,
                                      Physics::LayerMask obstacleMask, int floorArea) {
    for (Physics::ColliderId id : world.Colliders()) {
        const Physics::ColliderDesc* d = world.Find(id);
        if (!d->enabled || d->isTrigger) continue;
        const Physics::LayerMask bit = Physics::LayerBit(d->layer);
        // Colliders of other shapes give no floor, even on `floorMask`.
        if ((bit & floorMask) && d->shape.type == Physics::ShapeType::Box)
            AddFloorBox(NavBox{d->position, d->shape.halfExtents, d->yaw}, floorArea);
        if (bit & obstacleMask) AddObstacle(d->shape, d->position, d->yaw);
    }
}

}  // namespace Engine::Nav
