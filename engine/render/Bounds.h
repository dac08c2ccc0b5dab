/*
 * Keeps a box as centre and half-size and derives its corners on demand: the tests compare Min and
 * Max, with touching counted as inside, and growing rebuilds the box through FromMinMax.
 */
#pragma once
// An axis-aligned box: centre and half-size.
#include <glm/glm.hpp>

namespace Engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    // Takes the full size, not the half: a size of 2 gives extents of 1.
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) { return Bounds((min + max) * 0.5f, max - min); }

    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        const glm::vec3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // A default box is a point at the origin, so growing one keeps the origin inside; start from
    // the first point to enclose the points alone.
    void Encapsulate(const glm::vec3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.Min());
        Encapsulate(b.Max());
    }
    // The box around this one carried through `m` (all eight corners).
    Bounds Transformed(const glm::mat4& m) const;
    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

}  // namespace Engine
