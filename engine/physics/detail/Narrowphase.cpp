/*
 * Exact geometric tests between upright shapes, done on world-space bodies prepared by MakeBody.
 * Spheres and capsules share one form, a vertical segment with a radius, where a sphere's segment
 * has no length. Boxes are handled in their own frame, where they are axis-aligned. Sweeping a
 * sphere is reduced to casting a ray at the body grown by the sphere's radius, so RaySphere and
 * RayCapsule also serve the rounded edges and corners of boxes.
 */
#include "engine/physics/detail/Narrowphase.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Engine::Physics::Detail {
namespace {

// Compared with the squared length of the direction's part across a capsule's axis; below it the
// ray counts as running along the axis, and dividing by that value is avoided.
constexpr float kParallel = 1e-12f;

// Distance between two intervals, 0 when they overlap or touch: [0, 1] and [3, 4] give 2.
float Gap(float aMin, float aMax, float bMin, float bMax) { return std::max({0.0f, aMin - bMax, bMin - aMax}); }

// Squared distance from p to a round body's inner segment.
float RoundAxisDistanceSq(const Body& b, const glm::vec3& p) {
    float dx = p.x - b.centre.x;
    float dz = p.z - b.centre.z;
    float dy = Gap(p.y, p.y, b.SegmentBottom(), b.SegmentTop());
    return dx * dx + dz * dz + dy * dy;
}

glm::vec3 BoxLocal(const Body& b, const glm::vec3& p) { return ToBoxFrame(b, p - b.centre); }

float BoxDistanceSq(const Body& b, const glm::vec3& p) {
    // How far the point lies beyond the faces on each axis; negative values, inside the slab, are
    // then cut to 0. With half extents of 1 and a local point (3, 0, 2), the excess is (2, 0, 1)
    // and the result 5. Any point inside gives 0.
    glm::vec3 q = glm::abs(BoxLocal(b, p)) - b.half;
    q = glm::max(q, glm::vec3(0.0f));
    return glm::dot(q, q);
}

}  // namespace

Body MakeBody(const Shape& shape, const glm::vec3& centre, float yaw) {
    Body b;
    b.type = shape.type;
    b.centre = centre;
    switch (shape.type) {
        case ShapeType::Sphere:
            b.radius = std::max(0.0f, shape.radius);
            b.min = centre - glm::vec3(b.radius);
            b.max = centre + glm::vec3(b.radius);
            break;
        case ShapeType::Capsule: {
            b.radius = std::max(0.0f, shape.radius);
            // Radius 0.5 and height 2 give a half segment of 0.5, so the body reaches 1 up and
            // down. A height below twice the radius gives 0, a sphere.
            b.halfSegment = std::max(0.0f, shape.height * 0.5f - b.radius);
            glm::vec3 e(b.radius, b.radius + b.halfSegment, b.radius);
            b.min = centre - e;
            b.max = centre + e;
            break;
        }
        case ShapeType::Box: {
            b.half = glm::max(shape.halfExtents, glm::vec3(0.0f));
            b.cosYaw = std::cos(yaw);
            b.sinYaw = std::sin(yaw);
            // Bounds of the turned footprint: each half extent adds its projection on the world
            // axis. Half extents of 2 in x and 1 in z, turned a quarter circle, give 1 in x and 2
            // in z.
            float ex = b.half.x * std::abs(b.cosYaw) + b.half.z * std::abs(b.sinYaw);
            float ez = b.half.x * std::abs(b.sinYaw) + b.half.z * std::abs(b.cosYaw);
            glm::vec3 e(ex, b.half.y, ez);
            b.min = centre - e;
            b.max = centre + e;
            break;
        }
    }
    return b;
}

float DistanceToSolid(const Body& body, const glm::vec3& p) {
    if (body.IsRound()) return std::max(0.0f, std::sqrt(RoundAxisDistanceSq(body, p)) - body.radius);
    return std::sqrt(BoxDistanceSq(body, p));
}

glm::vec3 ClosestPointOnSolid(const Body& body, const glm::vec3& p) {
    if (body.IsRound()) {
        glm::vec3 axis(body.centre.x, std::clamp(p.y, body.SegmentBottom(), body.SegmentTop()), body.centre.z);
        glm::vec3 v = p - axis;
        float len = glm::length(v);
        // A point inside is its own closest point. Returning here also keeps the division below
        // away from a zero length.
        if (len <= body.radius) return p;
        return axis + v * (body.radius / len);
    }
    glm::vec3 local = glm::clamp(BoxLocal(body, p), -body.half, body.half);
    return body.centre + FromBoxFrame(body, local);
}

// The comparisons are strict, so a start that just touches the surface does not count as inside,
// whereas SphereTouches counts it as contact.
bool StartsInside(const Body& body, const glm::vec3& centre, float radius) {
    if (radius > 0.0f) {
        if (body.IsRound()) {
            float r = body.radius + radius;
            return RoundAxisDistanceSq(body, centre) < r * r;
        }
        return BoxDistanceSq(body, centre) < radius * radius;
    }
    if (body.IsRound()) return RoundAxisDistanceSq(body, centre) < body.radius * body.radius;
    // Squared distance is 0 both on a box's surface and within it, so it cannot tell them apart.
    // With no radius, each axis is compared instead.
    glm::vec3 q = glm::abs(BoxLocal(body, centre));
    return q.x < body.half.x && q.y < body.half.y && q.z < body.half.z;
}

bool SphereTouches(const Body& body, const glm::vec3& centre, float radius) {
    if (body.IsRound()) {
        float r = body.radius + radius;
        return RoundAxisDistanceSq(body, centre) <= r * r;
    }
    return BoxDistanceSq(body, centre) <= radius * radius;
}

bool BodiesTouch(const Body& a, const Body& b) {
    // A cheap rejection for round bodies, but the box pair below relies on it as its only height
    // test.
    if (a.min.y > b.max.y || b.min.y > a.max.y) return false;
    if (a.IsRound() && b.IsRound()) {
        float dx = a.centre.x - b.centre.x;
        float dz = a.centre.z - b.centre.z;
        // Both axes are vertical, so the distance between the segments splits into a horizontal
        // offset and a gap in height.
        float dy = Gap(a.SegmentBottom(), a.SegmentTop(), b.SegmentBottom(), b.SegmentTop());
        float r = a.radius + b.radius;
        return dx * dx + dz * dz + dy * dy <= r * r;
    }
    if (a.IsRound() != b.IsRound()) {
        const Body& round = a.IsRound() ? a : b;
        const Body& box = a.IsRound() ? b : a;
        // Yaw leaves heights alone, so the box frame is needed only for x and z; the height gap is
        // taken from world values.
        glm::vec3 local = BoxLocal(box, round.centre);
        float dx = std::max(0.0f, std::abs(local.x) - box.half.x);
        float dz = std::max(0.0f, std::abs(local.z) - box.half.z);
        float dy = Gap(round.SegmentBottom(), round.SegmentTop(), box.centre.y - box.half.y, box.centre.y + box.half.y);
        return dx * dx + dz * dz + dy * dy <= round.radius * round.radius;
    }
    // Two boxes: their heights overlap (checked above); separating axes of the footprints.
    const float ax[2][2] = {{a.cosYaw, -a.sinYaw}, {a.sinYaw, a.cosYaw}};
    // Each row is one of the box's local axes, x then z, written in world (x, z).
    const float bx[2][2] = {{b.cosYaw, -b.sinYaw}, {b.sinYaw, b.cosYaw}};
    const float dx = b.centre.x - a.centre.x;
    const float dz = b.centre.z - a.centre.z;
    const float (*axes[4])[2] = {&ax[0], &ax[1], &bx[0], &bx[1]};
    // Two rectangles are apart exactly when one of their four edge directions separates them. On
    // each, the centre distance is compared with the sum of both projected half widths. Aligned
    // boxes of half width 1 with centres 2 apart give 2 against 2, which counts as touching.
    for (auto* axis : axes) {
        float lx = (*axis)[0], lz = (*axis)[1];
        float ra = a.half.x * std::abs(ax[0][0] * lx + ax[0][1] * lz) + a.half.z * std::abs(ax[1][0] * lx + ax[1][1] * lz);
        float rb = b.half.x * std::abs(bx[0][0] * lx + bx[0][1] * lz) + b.half.z * std::abs(bx[1][0] * lx + bx[1][1] * lz);
        if (std::abs(dx * lx + dz * lz) > ra + rb) return false;
    }
    return true;
}

// The direction must have unit length, since the quadratic is solved with a leading coefficient of
// 1. From 5 units away, straight at a sphere of radius 1: b is -5, c is 24, the discriminant is 1
// and the distance 4.
bool RaySphere(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const glm::vec3& centre,
               float radius, SweepContact& contact) {
    glm::vec3 m = origin - centre;
    float b = glm::dot(m, direction);
    float c = glm::dot(m, m) - radius * radius;
    // The origin is outside and the ray is heading away.
    if (c > 0.0f && b > 0.0f) return false;
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    float t = -b - std::sqrt(disc);
    // From a start inside the sphere the entry root is negative, so no hit is reported.
    if (t < 0.0f || t > maxDistance) return false;
    contact.distance = t;
    glm::vec3 n = origin + direction * t - centre;
    float len = glm::length(n);
    // With a zero radius the contact is the centre itself and gives no direction, so the normal
    // faces back along the ray.
    contact.normal = len > 0.0f ? n / len : -direction;
    return true;
}

bool RayCapsule(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const glm::vec3& a,
                const glm::vec3& b, float radius, SweepContact& contact) {
    glm::vec3 ab = b - a;
    float length = glm::length(ab);
    if (length <= 0.0f) return RaySphere(origin, direction, maxDistance, a, radius, contact);
    glm::vec3 w = ab / length;
    glm::vec3 m = origin - a;
    // Splitting origin and direction into parts along and across the axis turns the side test into
    // a ray against a circle.
    float md = glm::dot(m, w);
    float nd = glm::dot(direction, w);
    glm::vec3 mPerp = m - md * w;
    glm::vec3 dPerp = direction - nd * w;
    float qa = glm::dot(dPerp, dPerp);
    float qb = glm::dot(mPerp, dPerp);
    float qc = glm::dot(mPerp, mPerp) - radius * radius;
    // Entering the side of the cylinder between the caps is the first contact when it
    // happens: the caps lie inside the infinite cylinder.
    if (qa > kParallel && qc >= 0.0f) {
        float disc = qb * qb - qa * qc;
        if (disc < 0.0f) return false;  // the ray misses the infinite cylinder, caps included
        float t = (-qb - std::sqrt(disc)) / qa;
        if (t >= 0.0f) {
            // Position of the entry along the axis. Outside 0 to length, the ray meets the
            // infinite cylinder beyond the segment, and only the end spheres can still be hit.
            float s = md + t * nd;
            if (s >= 0.0f && s <= length) {
                if (t > maxDistance) return false;
                contact.distance = t;
                glm::vec3 n = mPerp + dPerp * t;
                float len = glm::length(n);
                contact.normal = len > 0.0f ? n / len : -direction;
                return true;
            }
        }
    }
    SweepContact ca, cb;
    bool ha = RaySphere(origin, direction, maxDistance, a, radius, ca);
    bool hb = RaySphere(origin, direction, maxDistance, b, radius, cb);
    if (!ha && !hb) return false;
    // The nearer end sphere wins, and a tie goes to the first.
    contact = (ha && (!hb || ca.distance <= cb.distance)) ? ca : cb;
    return true;
}

namespace {

// A sphere swept against a box (the box's own frame): the ray against the box grown by
// the radius; when the entry lies beyond an edge or corner of the box, against the
// rounded edges there.
bool SweepBoxLocal(const glm::vec3& half, const glm::vec3& o, const glm::vec3& d, float maxDistance, float radius,
                   SweepContact& contact) {
    // The tolerance grows with the box, 2e-6 for half extents of 1. A radius no larger than this
    // is dropped, and the sweep is treated as a plain ray.
    const float tol = 1e-6f * (1.0f + std::max({half.x, half.y, half.z}));
    const bool round = radius > tol;
    const glm::vec3 e = half + glm::vec3(round ? radius : 0.0f);
    float tMin = -INFINITY, tMax = maxDistance;
    int entryAxis = -1;
    float entrySign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the ray is either between them all the way or misses.
        // This also avoids dividing by zero.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -e[i] || o[i] > e[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-e[i] - o[i]) * inv;
        float t2 = (e[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        // The box is entered at the last of the per-axis entries, so that axis gives the face and
        // the normal. With half extents 1, radius 0.5 and a start at x = -5 moving along +x, the
        // entry is at 3.5 with normal -x.
        if (t1 > tMin) {
            tMin = t1;
            entryAxis = i;
            entrySign = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // The box lies wholly behind the start.
    if (tMax < 0.0f) return false;
    if (!round) {
        if (tMin < 0.0f || entryAxis < 0) return false;  // starts inside
        contact.distance = tMin;
        contact.normal = glm::vec3(0.0f);
        contact.normal[entryAxis] = entrySign;
        return true;
    }
    // A start already inside the grown box may still be outside the rounded shape near an edge or
    // corner, so the test goes on from the start point.
    const float tEnter = std::max(tMin, 0.0f);
    const glm::vec3 p = o + d * tEnter;
    // Counts the axes on which the entry point is beyond the original box: none or one means a
    // flat face, two an edge, three a corner.
    int outside = 0;
    glm::vec3 corner(0.0f);
    int freeAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < -half[i] - tol) {
            ++outside;
            corner[i] = -half[i];
        } else if (p[i] > half[i] + tol) {
            ++outside;
            corner[i] = half[i];
        } else {
            freeAxis = i;
        }
    }
    if (outside <= 1) {
        if (tMin < 0.0f || entryAxis < 0) return false;  // starts inside the rounded box
        contact.distance = tMin;
        contact.normal = glm::vec3(0.0f);
        contact.normal[entryAxis] = entrySign;
        return true;
    }
    if (outside == 2) {
        // Two coordinates are fixed by the edge and the free axis spans the box, so the rounded
        // edge is a capsule along it.
        glm::vec3 a = corner, b = corner;
        a[freeAxis] = -half[freeAxis];
        b[freeAxis] = half[freeAxis];
        return RayCapsule(o, d, maxDistance, a, b, radius, contact);
    }
    bool found = false;
    // Three edges meet at a corner, and flipping one coordinate gives each one's far end: from (1,
    // 1, 1) the first edge runs to (-1, 1, 1). The nearest hit is kept.
    for (int i = 0; i < 3; ++i) {
        glm::vec3 b = corner;
        b[i] = -corner[i];
        SweepContact c;
        if (RayCapsule(o, d, maxDistance, corner, b, radius, c) && (!found || c.distance < contact.distance)) {
            contact = c;
            found = true;
        }
    }
    return found;
}

}  // namespace

bool SweepSphere(const Body& body, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 float radius, SweepContact& contact) {
    // Rejects a NaN distance as well as a negative one.
    if (!(maxDistance >= 0.0f)) return false;
    if (body.IsRound()) {
        glm::vec3 a(body.centre.x, body.SegmentBottom(), body.centre.z);
        glm::vec3 b(body.centre.x, body.SegmentTop(), body.centre.z);
        // The radii add up: a sphere of 0.25 against a body of 0.5 is a ray against 0.75. The
        // distance is therefore that travelled by the sphere's centre.
        return RayCapsule(origin, direction, maxDistance, a, b, body.radius + radius, contact);
    }
    glm::vec3 o = BoxLocal(body, origin);
    // The direction is only rotated, not shifted, and keeps its length. Distances found in the box
    // frame thus hold in the world, and only the normal has to be turned back.
    glm::vec3 d = ToBoxFrame(body, direction);
    if (!SweepBoxLocal(body.half, o, d, maxDistance, radius, contact)) return false;
    contact.normal = FromBoxFrame(body, contact.normal);
    return true;
}

}  // namespace Engine::Physics::Detail
