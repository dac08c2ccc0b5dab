#include "engine/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/physics/detail/Narrowphase.h"

namespace Engine::Physics {
namespace {

constexpr float kTowards = -1e-4f;  // dot(direction, normal) below this moves into a contact
// A point this close to the skin's edge counts as touching it, so a contact is not missed
// to rounding and the character does not creep into the skin.
constexpr float kBand = 1e-4f;

// An obstacle's footprint at the character's height, for the character's centre: a circle
// of `radius`, or a rectangle of `half` extents (turned by cos/sin) rounded by `radius`.
struct Footprint {
    bool box = false;
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
    glm::vec2 half{0.0f};
    float c = 1.0f, s = 0.0f;
    uint64_t order = 0;

    glm::vec2 ToLocal(glm::vec2 v) const { return {v.x * c - v.y * s, v.x * s + v.y * c}; }
    glm::vec2 ToWorld(glm::vec2 v) const { return {v.x * c + v.y * s, -v.x * s + v.y * c}; }

    // Signed distance from p to the footprint's edge (negative inside) and the outward normal.
    float Distance(glm::vec2 p, glm::vec2& normal) const {
        if (!box) {
            glm::vec2 m = p - centre;
            float d = glm::length(m);
            normal = d > 1e-7f ? m / d : glm::vec2(1.0f, 0.0f);
            return d - radius;
        }
        glm::vec2 q = ToLocal(p - centre);
        float dx = std::abs(q.x) - half.x, dz = std::abs(q.y) - half.y;
        if (dx > 0.0f || dz > 0.0f) {
            glm::vec2 v = q - glm::clamp(q, -half, half);
            float d = glm::length(v);
            normal = ToWorld(v / d);
            return d - radius;
        }
        normal = dx > dz ? ToWorld({q.x < 0.0f ? -1.0f : 1.0f, 0.0f}) : ToWorld({0.0f, q.y < 0.0f ? -1.0f : 1.0f});
        return std::max(dx, dz) - radius;
    }

    // First contact of the point moving from p along unit u (at most `length`) with the
    // footprint grown by `grow`; a point already within it touches at once if it moves inwards.
    bool Sweep(glm::vec2 p, glm::vec2 u, float length, float grow, float& t, glm::vec2& normal) const {
        glm::vec2 n;
        float d = Distance(p, n);
        if (d <= grow + kBand) {
            if (glm::dot(u, n) >= kTowards) return false;
            t = 0.0f;
            normal = n;
            return true;
        }
        const float r = radius + grow;
        if (!box) return Circle(p - centre, u, length, r, t, normal);
        glm::vec2 q = ToLocal(p - centre), v = ToLocal(u);
        glm::vec2 e = half + glm::vec2(r);
        float tMin = -INFINITY, tMax = length;
        int axis = -1;
        for (int i = 0; i < 2; ++i) {
            if (std::abs(v[i]) < 1e-12f) {
                if (q[i] < -e[i] || q[i] > e[i]) return false;
                continue;
            }
            float t1 = (-e[i] - q[i]) / v[i], t2 = (e[i] - q[i]) / v[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tMin) {
                tMin = t1;
                axis = i;
            }
            tMax = std::min(tMax, t2);
            if (tMin > tMax) return false;
        }
        if (tMax < 0.0f || axis < 0) return false;
        glm::vec2 hit = q + v * std::max(tMin, 0.0f);
        if (std::abs(hit.x) > half.x && std::abs(hit.y) > half.y) {
            glm::vec2 corner(hit.x < 0.0f ? -half.x : half.x, hit.y < 0.0f ? -half.y : half.y);
            glm::vec2 ln;
            if (!Circle(q - corner, v, length, r, t, ln)) return false;
            normal = ToWorld(ln);
            return true;
        }
        if (tMin < 0.0f) return false;
        t = tMin;
        glm::vec2 ln(0.0f);
        ln[axis] = v[axis] > 0.0f ? -1.0f : 1.0f;
        normal = ToWorld(ln);
        return true;
    }

    static bool Circle(glm::vec2 m, glm::vec2 u, float length, float r, float& t, glm::vec2& normal) {
        float b = glm::dot(m, u);
        float cc = glm::dot(m, m) - r * r;
        if (b > 0.0f) return false;
        float disc = b * b - cc;
        if (disc < 0.0f) return false;
        float hit = -b - std::sqrt(disc);
        if (hit < 0.0f || hit > length) return false;
        t = hit;
        glm::vec2 n = m + u * hit;
        float len = glm::length(n);
        normal = len > 0.0f ? n / len : -u;
        return true;
    }
};

float Gap(float aMin, float aMax, float bMin, float bMax) { return std::max({0.0f, aMin - bMax, bMin - aMax}); }

}  // namespace

MotorResult MoveCharacter(CollisionWorld& world, ColliderId self, const glm::vec3& displacement,
                          const MotorSettings& settings) {
    MotorResult result;
    const ColliderDesc* desc = world.Find(self);
    const Detail::Body* body = world.BodyOf(self);
    if (!desc || !body) return result;
    if (!body->IsRound()) throw std::invalid_argument("MoveCharacter: the character must be a sphere or a capsule");
    result.position = body->centre;
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z))
        return result;

    const float skin = std::max(0.0f, settings.skinWidth);
    const float bottom = body->SegmentBottom(), top = body->SegmentTop(), radius = body->radius;
    const glm::vec2 start(body->centre.x, body->centre.z);
    const glm::vec2 move(displacement.x, displacement.z);
    const float reach = glm::length(move) + radius + skin;

    // Footprints of everything the character could touch on the way, in insertion order.
    std::vector<Footprint> obstacles;
    const glm::vec3 lo(start.x - reach, bottom - radius, start.y - reach);
    const glm::vec3 hi(start.x + reach, top + radius, start.y + reach);
    world.VisitBox(lo, hi, [&](ColliderId id, const Detail::Body& b) {
        if (id == self) return;
        const ColliderDesc* o = world.Find(id);
        if (o->isTrigger || (LayerBit(o->layer) & settings.collisionMask) == 0) return;
        if (desc->group != 0 && o->group == desc->group) return;
        Footprint f;
        f.centre = {b.centre.x, b.centre.z};
        f.order = world.InsertionOrder(id);
        float dy, reachR;
        if (b.IsRound()) {
            dy = Gap(bottom, top, b.SegmentBottom(), b.SegmentTop());
            reachR = radius + b.radius;
        } else {
            dy = Gap(bottom, top, b.centre.y - b.half.y, b.centre.y + b.half.y);
            reachR = radius;
            f.box = true;
            f.half = {b.half.x, b.half.z};
            f.c = b.cosYaw;
            f.s = b.sinYaw;
        }
        if (dy >= reachR) return;
        f.radius = std::sqrt(reachR * reachR - dy * dy);
        obstacles.push_back(f);
    });
    std::sort(obstacles.begin(), obstacles.end(), [](const Footprint& a, const Footprint& b) { return a.order < b.order; });

    glm::vec2 p = start;
    // Push out of anything the character starts inside.
    for (int pass = 0; pass < 4; ++pass) {
        bool pushed = false;
        for (const Footprint& f : obstacles) {
            glm::vec2 n;
            float d = f.Distance(p, n);
            if (d < -1e-5f) {
                p += n * (skin - d);
                pushed = true;
                result.collided = true;
                result.normal = {n.x, 0.0f, n.y};
            }
        }
        if (!pushed) break;
    }

    glm::vec2 remaining = move;
    glm::vec2 contacts[8];
    int contactCount = 0;
    for (int slide = 0; slide < std::max(1, settings.maxSlides); ++slide) {
        float len = glm::length(remaining);
        if (len < 1e-7f) break;
        glm::vec2 u = remaining / len;
        float best = INFINITY;
        glm::vec2 bestNormal(0.0f);
        for (const Footprint& f : obstacles) {
            float t;
            glm::vec2 n;
            if (f.Sweep(p, u, len, skin, t, n) && t < best) {
                best = t;
                bestNormal = n;
            }
        }
        if (best == INFINITY) {
            p += remaining;
            remaining = glm::vec2(0.0f);
            break;
        }
        p += u * best;
        result.collided = true;
        result.normal = {bestNormal.x, 0.0f, bestNormal.y};
        glm::vec2 left = u * (len - best);
        left -= bestNormal * glm::dot(left, bestNormal);
        // In the plane, sliding along one contact into an earlier one means a corner; and
        // a slide that turns back against the wanted move means a wedge: both stop it, so
        // it neither pushes into a wall nor jitters in a pocket.
        for (int i = 0; i < contactCount; ++i)
            if (glm::dot(left, contacts[i]) < kTowards * glm::length(left)) left = glm::vec2(0.0f);
        if (glm::dot(left, move) <= 0.0f) left = glm::vec2(0.0f);
        if (contactCount < 8) contacts[contactCount++] = bestNormal;
        remaining = left;
    }

    result.position = glm::vec3(p.x, body->centre.y + displacement.y, p.y);
    world.SetPose(self, result.position, desc->yaw);
    return result;
}

}  // namespace Engine::Physics
