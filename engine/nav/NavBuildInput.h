#pragma once
// What a navigation mesh is baked from: walkable floor triangles with their areas,
// obstacles that cut the floor, volumes that give parts of the floor another area, and
// switchable regions (doorways) whose polygons can be turned off after baking.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Shape.h"

namespace Engine::Nav {

// An upright box turned by `yaw` radians about the vertical axis.
struct NavBox {
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{0.5f};
    float yaw = 0.0f;
};

struct NavObstacle {
    Physics::Shape shape;
    glm::vec3 centre{0.0f};
    float yaw = 0.0f;
};

// Floor whose surface lies inside the box becomes `area`.
struct NavAreaVolume {
    NavBox box;
    int area = 0;
};

// Floor whose surface lies inside the box forms region `region` (>= 0): polygons of its
// own that NavMesh::SetRegionEnabled switches off and on.
struct NavRegionVolume {
    NavBox box;
    int region = 0;
};

struct NavBuildInput {
    std::vector<glm::vec3> vertices;
    // Three vertex indices per triangle, counter-clockwise seen from above or not: both work.
    std::vector<int> triangles;
    // One area (0..31) per triangle.
    std::vector<uint8_t> triangleAreas;
    std::vector<NavObstacle> obstacles;
    std::vector<NavAreaVolume> areaVolumes;
    std::vector<NavRegionVolume> regions;

    void AddFloorTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area = 0);
    // The top face of a box as floor.
    void AddFloorBox(const NavBox& box, int area = 0);
    void AddObstacle(const Physics::Shape& shape, const glm::vec3& centre, float yaw = 0.0f);
    void AddAreaVolume(const NavBox& box, int area);
    void AddRegion(const NavBox& box, int region);

    // From a collision world, in the order its colliders were added: the top faces of the
    // enabled boxes on `floorMask` become floor of `floorArea`, and every enabled solid
    // (not trigger) collider on `obstacleMask` becomes an obstacle. A collider on both
    // masks is floor on top and an obstacle below (a roof). Switchable blockers such as
    // doors belong in regions, not obstacles: leave them off `obstacleMask`.
    void AddCollisionWorld(const Physics::CollisionWorld& world, Physics::LayerMask floorMask,
                           Physics::LayerMask obstacleMask, int floorArea = 0);
};

}  // namespace Engine::Nav
