/*
 * Builds tweens that read and write a transform through getter and setter lambdas, and ties them
 * to that transform as their target. Most go through Tween::To and Targeted; the shake registers
 * its own core, fills it in directly and precomputes a path of offsets. The lambdas hold a plain
 * pointer to the transform, so they must not run after it is gone.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace Engine {
namespace {

Tween Targeted(Tween tween, Transform& transform) {
    tween.SetTarget(TweenTarget(transform));
    return tween;
}

// Shared by the world and local variants; local only selects which pair of accessors is used. Fast
// tweens a quaternion, so whole turns in endEuler are lost, while FastBeyond360 tweens the three
// angles and keeps them.
Tween Rotation(Transform& t, const glm::vec3& endEuler, float duration, RotateMode mode, bool local) {
    Transform* tr = &t;
    switch (mode) {
        case RotateMode::Fast: {
            const glm::quat end(glm::radians(endEuler));
            if (local)
                return Targeted(Tween::To<glm::quat>([tr] { return tr->LocalRotation(); },
                                                     [tr](const glm::quat& q) { tr->SetLocalRotation(q); }, end, duration),
                                t);
            return Targeted(Tween::To<glm::quat>([tr] { return tr->Rotation(); },
                                                 [tr](const glm::quat& q) { tr->SetRotation(q); }, end, duration),
                            t);
        }
        case RotateMode::FastBeyond360:
            if (local)
                return Targeted(Tween::To<glm::vec3>([tr] { return tr->LocalEulerAngles(); },
                                                     [tr](const glm::vec3& e) { tr->SetLocalEulerAngles(e); }, endEuler,
                                                     duration),
                                t);
            return Targeted(Tween::To<glm::vec3>([tr] { return tr->EulerAngles(); },
                                                 [tr](const glm::vec3& e) { tr->SetEulerAngles(e); }, endEuler, duration),
                            t);
        case RotateMode::LocalAxisAdd: {
            // The tweened value is the angle turned so far; the rotation it started from is
            // read when the tween starts.
            auto origin = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
            // The getter has a side effect: it stores the starting rotation, then reports zero as
            // the starting angle. Both lambdas share origin through the shared_ptr, as separate
            // copies would leave the setter with the identity rotation.
            auto tween = Tween::To<glm::vec3>(
                [tr, origin, local] {
                    *origin = local ? tr->LocalRotation() : tr->Rotation();
                    return glm::vec3(0.0f);
                },
                [tr, origin, local](const glm::vec3& turned) {
                    // Multiplying on the right turns about the transform's own axes. Starting from
                    // the stored origin each time, not from the current rotation, keeps frames
                    // from adding up: 45 degrees turned means origin plus 45, however many updates
                    // came before.
                    const glm::quat q = *origin * glm::quat(glm::radians(turned));
                    if (local)
                        tr->SetLocalRotation(q);
                    else
                        tr->SetRotation(q);
                },
                endEuler, duration);
            tween.SetRelative(true);
            return Targeted(tween, t);
        }
    }
    return Tween();
}

// Gives successive shakes different paths. The counter starts from a constant, so the nth shake of
// a run gets the same seed every time; unsigned overflow simply wraps.
uint64_t NextShakeSeed() {
    static uint64_t counter = 0x9E3779B97F4A7C15ull;
    counter += 0x9E3779B97F4A7C15ull;
    return counter;
}

}  // namespace

Tween TransformTweens::Move(Transform& t, const glm::vec3& end, float duration) {
    Transform* tr = &t;
    return Targeted(Tween::To<glm::vec3>([tr] { return tr->Position(); }, [tr](const glm::vec3& p) { tr->SetPosition(p); },
                                         end, duration),
                    t);
}

Tween TransformTweens::LocalMove(Transform& t, const glm::vec3& end, float duration) {
    Transform* tr = &t;
    return Targeted(Tween::To<glm::vec3>([tr] { return tr->LocalPosition(); },
                                         [tr](const glm::vec3& p) { tr->SetLocalPosition(p); }, end, duration),
                    t);
}

namespace {
Tween LocalAxis(Transform& t, int axis, float end, float duration) {
    Transform* tr = &t;
    return Targeted(Tween::To<float>([tr, axis] { return tr->LocalPosition()[axis]; },
                                     [tr, axis](const float& v) {
                                         // Reads the position again on every write and replaces
                                         // one component, so tweens on the other axes can run at
                                         // the same time without undoing each other.
                                         glm::vec3 p = tr->LocalPosition();
                                         p[axis] = v;
                                         tr->SetLocalPosition(p);
                                     },
                                     end, duration),
                    t);
}
}  // namespace

Tween TransformTweens::LocalMoveX(Transform& t, float end, float duration) { return LocalAxis(t, 0, end, duration); }
Tween TransformTweens::LocalMoveY(Transform& t, float end, float duration) { return LocalAxis(t, 1, end, duration); }
Tween TransformTweens::LocalMoveZ(Transform& t, float end, float duration) { return LocalAxis(t, 2, end, duration); }

Tween TransformTweens::Scale(Transform& t, const glm::vec3& end, float duration) {
    Transform* tr = &t;
    return Targeted(Tween::To<glm::vec3>([tr] { return tr->LocalScale(); }, [tr](const glm::vec3& s) { tr->SetLocalScale(s); },
                                         end, duration),
                    t);
}

Tween TransformTweens::Scale(Transform& t, float uniformEnd, float duration) {
    return Scale(t, glm::vec3(uniformEnd), duration);
}

Tween TransformTweens::Rotate(Transform& t, const glm::vec3& endEuler, float duration, RotateMode mode) {
    return Rotation(t, endEuler, duration, mode, false);
}

Tween TransformTweens::LocalRotate(Transform& t, const glm::vec3& endEuler, float duration, RotateMode mode) {
    return Rotation(t, endEuler, duration, mode, true);
}

Tween TransformTweens::ShakeLocalPosition(Transform& t, float duration, const glm::vec3& strength, int vibrato,
                                          float randomness, bool snapping, bool fadeOut) {
    auto owned = std::make_unique<Detail::ShakeTweener>();
    auto& core = static_cast<Detail::ShakeTweener&>(Tween::Register(std::move(owned)));
    Transform* tr = &t;
    core.getter = [tr] { return tr->LocalPosition(); };
    core.setter = [tr](const glm::vec3& p) { tr->SetLocalPosition(p); };
    core.duration = std::max(0.0f, duration);
    core.ease.ease = Ease::Linear;
    core.target = TweenTarget(t);

    // The path: moves of decreasing size, each roughly opposite to the last, then home.
    const int moves = std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(1, vibrato)) * core.duration)));
    std::mt19937_64 rng(NextShakeSeed());
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto randomDirection = [&] {
        // Draws points in a cube and keeps those inside the unit sphere, so directions are not
        // biased towards the corners. Very short vectors are drawn again because dividing by their
        // length would be unreliable.
        for (;;) {
            glm::vec3 v(unit(rng), unit(rng), unit(rng));
            // Only the axes that may move count, so a flat shake stays flat and full length.
            v *= glm::vec3(strength.x != 0.0f, strength.y != 0.0f, strength.z != 0.0f);
            const float len = glm::length(v);
            if (len > 1e-3f && len <= 1.0f) return v / len;
            // With no axis allowed to move, v is zero on every draw and the loop would never end.
            if (strength == glm::vec3(0.0f)) return glm::vec3(0.0f);
        }
    };
    const float maxTurn = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
    glm::vec3 dir = randomDirection();
    core.points.reserve(static_cast<size_t>(moves));
    for (int i = 0; i < moves - 1; ++i) {
        if (i > 0) {
            // Turn the opposite of the last direction by up to `randomness` degrees.
            const glm::vec3 axis = randomDirection();
            glm::vec3 turned = -dir;
            // The cross product serves as the rotation axis and is at right angles to the
            // direction. If it is almost zero, the two vectors are parallel and the exact opposite
            // is kept; with a single moving axis this is always so, and the shake just swaps
            // sides.
            if (glm::length(glm::cross(axis, turned)) > 1e-3f) {
                const float angle = unit(rng) * maxTurn;
                turned = glm::angleAxis(angle, glm::normalize(glm::cross(axis, turned))) * turned;
            }
            // Clears any drift that rounding put on a locked axis, then the division restores unit
            // length.
            turned *= glm::vec3(strength.x != 0.0f, strength.y != 0.0f, strength.z != 0.0f);
            const float len = glm::length(turned);
            dir = len > 1e-4f ? turned / len : -dir;
        }
        // For 5 moves the factors are 1, 0.75, 0.5 and 0.25; the fifth point is the return home.
        const float fade = fadeOut ? static_cast<float>(moves - 1 - i) / static_cast<float>(moves - 1) : 1.0f;
        glm::vec3 p = dir * strength * fade;
        // Rounds each component to whole units, so an offset smaller than 0.5 becomes 0.
        if (snapping) p = glm::round(p);
        core.points.push_back(p);
    }
    // The points are offsets, so ending on zero brings the transform back to where the shake
    // began.
    core.points.emplace_back(0.0f);
    return Tween::Make(core);
}

}  // namespace Engine
