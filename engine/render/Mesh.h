#pragma once
// A triangle mesh: vertex positions, vertex normals, optional texture coordinates (one per
// vertex, u to the right and v up over the texture, 0..1) and triangles (three indices each)
// in the owning object's space. Triangles are wound so that cross(b - a, c - a) points out of
// the surface (SetTriangles re-winds any triangle that disagrees with its vertex normals).
//
// Primitive meshes, shared and never changed:
// Every primitive has texture coordinates: each box face and the quad show the whole
// texture, the sphere and the cylinder's side wrap it round once (caps: a disc of it).
//   Cube      a 1×1×1 box centred on the origin
//   Sphere    diameter 1, centred on the origin
//   Cylinder  diameter 1, height 2 (y from -1 to 1), closed at both ends
//   Quad      1×1 in the XY plane, facing -Z (towards a camera that looks along +Z); a quad
//             is seen from both sides
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace Engine {

enum class PrimitiveType { Cube = 0, Sphere = 1, Cylinder = 2, Quad = 3 };

class Mesh {
public:
    Mesh() = default;
    // Throws std::invalid_argument when the sizes do not match or an index is out of range.
    Mesh(std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals, std::vector<uint32_t> triangles,
         bool doubleSided = false);
    // With texture coordinates: none, or one per vertex (else std::invalid_argument).
    Mesh(std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals, std::vector<glm::vec2> uv,
         std::vector<uint32_t> triangles, bool doubleSided = false);

    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    // Empty when the mesh has none.
    const std::vector<glm::vec2>& UV() const { return _uv; }
    const std::vector<uint32_t>& Triangles() const { return _triangles; }
    int TriangleCount() const { return int(_triangles.size() / 3); }
    // The box around every vertex.
    const Engine::Bounds& Bounds() const { return _bounds; }
    // Seen from behind too (no back faces are dropped).
    bool DoubleSided() const { return _doubleSided; }
    // The distinct vertex positions, and for each triangle corner the index of its position
    // among them (a renderer transforms each position once).
    const std::vector<glm::vec3>& Positions() const { return _positions; }
    const std::vector<uint32_t>& PositionIndices() const { return _positionIndices; }

    // The shared primitive of that type.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);

private:
    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uv;
    std::vector<uint32_t> _triangles;
    std::vector<glm::vec3> _positions;
    std::vector<uint32_t> _positionIndices;
    Engine::Bounds _bounds;
    bool _doubleSided = false;
};

}  // namespace Engine
