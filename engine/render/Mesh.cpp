/*
 * Turns vertex and index arrays into a checked mesh and builds the shared primitive shapes. The
 * constructor validates the arrays, fixes the winding, then derives the distinct positions and the
 * bounds, in that order, because each step relies on the ones before. The shape functions collect
 * their geometry in a Builder and pass it through the same constructor, so they need not care
 * which way they wind a triangle.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace Engine {

Mesh::Mesh(std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals, std::vector<uint32_t> triangles,
           bool doubleSided)
    : Mesh(std::move(vertices), std::move(normals), {}, std::move(triangles), doubleSided) {}

Mesh::Mesh(std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals, std::vector<glm::vec2> uv,
           std::vector<uint32_t> triangles, bool doubleSided)
    : _vertices(std::move(vertices)), _normals(std::move(normals)), _uv(std::move(uv)), _triangles(std::move(triangles)),
      _doubleSided(doubleSided) {
    if (_normals.size() != _vertices.size()) throw std::invalid_argument("Mesh: one normal per vertex is needed");
    if (!_uv.empty() && _uv.size() != _vertices.size())
        throw std::invalid_argument("Mesh: texture coordinates take one pair per vertex");
    if (_triangles.size() % 3 != 0) throw std::invalid_argument("Mesh: triangles take three indices each");
    // Has to come before the winding and position steps, which index the arrays without checking.
    for (uint32_t i : _triangles)
        if (i >= _vertices.size()) throw std::invalid_argument("Mesh: a triangle index is out of range");
    // Wind every triangle outwards, as its vertex normals say.
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        const glm::vec3 a = _vertices[_triangles[t]], b = _vertices[_triangles[t + 1]], c = _vertices[_triangles[t + 2]];
        const glm::vec3 n = _normals[_triangles[t]] + _normals[_triangles[t + 1]] + _normals[_triangles[t + 2]];
        // A negative dot means the face points against the sum of its vertex normals, and swapping
        // two corners turns it round. For corners (0,0,0), (1,0,0), (0,1,0) the cross product is
        // +Z; with normals of -Z the dot is -3, so the order becomes a, c, b. A zero result, as
        // from a degenerate triangle, leaves the order alone.
        if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) std::swap(_triangles[t + 1], _triangles[t + 2]);
    }
    // Maps each vertex to the first one with exactly equal coordinates. A cube has 24 vertices, as
    // its faces do not share normals, but only 8 positions. The search is linear, so its cost
    // grows with vertices times distinct positions.
    std::vector<uint32_t> remap(_vertices.size());
    for (size_t i = 0; i < _vertices.size(); ++i) {
        size_t j = 0;
        while (j < _positions.size() && _positions[j] != _vertices[i]) ++j;
        if (j == _positions.size()) _positions.push_back(_vertices[i]);
        remap[i] = uint32_t(j);
    }
    // Filled after the winding step, so that entry k here and entry k of _triangles describe the
    // same corner.
    _positionIndices.reserve(_triangles.size());
    for (uint32_t i : _triangles) _positionIndices.push_back(remap[i]);
    // An empty mesh keeps the default bounds, a point at the origin.
    if (!_vertices.empty()) {
        glm::vec3 lo = _vertices.front(), hi = lo;
        for (const auto& v : _vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        _bounds = Engine::Bounds::FromMinMax(lo, hi);
    }
}

namespace {

struct Builder {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<uint32_t> t;
    uint32_t Add(const glm::vec3& p, const glm::vec3& normal, const glm::vec2& coords) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(coords);
        return uint32_t(v.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { t.insert(t.end(), {a, b, c}); }
    // Moves the arrays out, so a Builder is good for one Build.
    std::shared_ptr<const Mesh> Build(bool doubleSided = false) {
        return std::make_shared<const Mesh>(std::move(v), std::move(n), std::move(uv), std::move(t), doubleSided);
    }
};

std::shared_ptr<const Mesh> MakeCube() {
    Builder b;
    // Each face: its normal and two edge directions whose cross product is the normal, then
    // the directions of its texture's right and up as seen from outside (sides upright, the
    // top with +z up, the bottom with -z up).
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const glm::vec3 faces[6][5] = {{X, Y, Z, Z, Y},   {-X, Z, Y, -Z, Y}, {Y, Z, X, X, Z},
                                   {-Y, X, Z, X, -Z}, {Z, X, Y, -X, Y},  {-Z, Y, X, X, Y}};
    for (const auto& f : faces) {
        const glm::vec3 c = f[0] * 0.5f, u = f[1] * 0.5f, w = f[2] * 0.5f;
        // Projects a corner's offset from the face centre onto the texture axes; each projection
        // is -0.5 or 0.5, so the coordinates come out as 0 or 1.
        auto uv = [&](const glm::vec3& d) { return glm::vec2(glm::dot(d, f[3]) + 0.5f, glm::dot(d, f[4]) + 0.5f); };
        const uint32_t i0 = b.Add(c - u - w, f[0], uv(-u - w)), i1 = b.Add(c + u - w, f[0], uv(u - w));
        const uint32_t i2 = b.Add(c + u + w, f[0], uv(u + w)), i3 = b.Add(c - u + w, f[0], uv(-u + w));
        b.Tri(i0, i1, i2);
        b.Tri(i0, i2, i3);
    }
    return b.Build();
}

constexpr int kSegments = 24;

std::shared_ptr<const Mesh> MakeCylinder() {
    Builder b;
    const float r = 0.5f;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = float(2.0 * std::numbers::pi * i / kSegments), a1 = float(2.0 * std::numbers::pi * (i + 1) / kSegments);
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        // The last segment ends at u = 1 instead of going back to 0, so the seam needs its own
        // vertices and the texture does not run backwards across it.
        const float u0 = float(i) / kSegments, u1 = float(i + 1) / kSegments;
        const uint32_t b0 = b.Add(d0 * r + glm::vec3(0, -1, 0), d0, {u0, 0}), t0 = b.Add(d0 * r + glm::vec3(0, 1, 0), d0, {u0, 1});
        const uint32_t b1 = b.Add(d1 * r + glm::vec3(0, -1, 0), d1, {u1, 0}), t1 = b.Add(d1 * r + glm::vec3(0, 1, 0), d1, {u1, 1});
        b.Tri(b0, t0, t1);
        b.Tri(b0, t1, b1);
        for (float y : {1.0f, -1.0f}) {
            const glm::vec3 up(0, y, 0);
            auto disc = [](const glm::vec3& d) { return glm::vec2(0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f); };
            // Both caps use the same corner order, and the Mesh constructor flips the upper one to
            // match its normal. The three Add calls may run in any order; each index still names
            // its own vertex.
            b.Tri(b.Add(up, up, {0.5f, 0.5f}), b.Add(d0 * r + up, up, disc(d0)), b.Add(d1 * r + up, up, disc(d1)));
        }
    }
    return b.Build();
}

std::shared_ptr<const Mesh> MakeSphere() {
    Builder b;
    const int stacks = 12;
    auto point = [](int stack, int slice) {
        // The 12 here must equal `stacks`, or the rings would not run from pole to pole.
        const double phi = std::numbers::pi * stack / 12, theta = 2.0 * std::numbers::pi * slice / kSegments;
        return glm::vec3(float(std::sin(phi) * std::cos(theta)), float(std::cos(phi)), float(std::sin(phi) * std::sin(theta)));
    };
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < kSegments; ++j) {
            const glm::vec3 p00 = point(i, j), p10 = point(i + 1, j), p11 = point(i + 1, j + 1), p01 = point(i, j + 1);
            auto add = [&](const glm::vec3& d, int stack, int slice) {
                // On a unit sphere the direction is also the normal, so d serves as both; halving
                // it gives diameter 1.
                return b.Add(d * 0.5f, d, {float(slice) / kSegments, 1.0f - float(stack) / float(stacks)});
            };
            if (i > 0) b.Tri(add(p00, i, j), add(p10, i + 1, j), add(p01, i, j + 1));  // none at the top pole
            if (i < stacks - 1) b.Tri(add(p10, i + 1, j), add(p11, i + 1, j + 1), add(p01, i, j + 1));  // none at the bottom pole
        }
    return b.Build();
}

std::shared_ptr<const Mesh> MakeQuad() {
    Builder b;
    const glm::vec3 n(0, 0, -1);
    const uint32_t i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0}), i1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    const uint32_t i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1}), i3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Tri(i0, i1, i2);
    b.Tri(i0, i2, i3);
    // The triangles above wind towards +Z and are flipped by the constructor to face -Z, as n
    // says; true keeps the back visible as well.
    return b.Build(true);
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // Built once on first use; shared and read-only from then on.
    static const std::shared_ptr<const Mesh> meshes[4] = {MakeCube(), MakeSphere(), MakeCylinder(), MakeQuad()};
    const int i = int(type);
    if (i < 0 || i > 3) throw std::invalid_argument("Mesh::Primitive: unknown primitive type");
    return meshes[i];
}

}  // namespace Engine
