#pragma once
// Tweens of a transform's position, rotation and scale. Each one targets the transform (so
// Tween::KillTweensOf(transform) finds it) and is guarded by the transform's game object.
#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace Engine {

class Transform;

enum class RotateMode {
    // To the target rotation the shortest way (never more than 180 degrees).
    Fast,
    // Euler angles tweened as numbers, so 0 to 360 is a full turn.
    FastBeyond360,
    // Turns by the given Euler angles about the transform's own axes, from wherever it is;
    // incremental loops keep turning.
    LocalAxisAdd,
};

class TransformTweens {
public:
    // World position.
    static Tween Move(Transform& transform, const glm::vec3& end, float duration);
    static Tween LocalMove(Transform& transform, const glm::vec3& end, float duration);
    static Tween LocalMoveX(Transform& transform, float end, float duration);
    static Tween LocalMoveY(Transform& transform, float end, float duration);
    static Tween LocalMoveZ(Transform& transform, float end, float duration);
    // Local scale.
    static Tween Scale(Transform& transform, const glm::vec3& end, float duration);
    static Tween Scale(Transform& transform, float uniformEnd, float duration);
    // Euler angles in degrees.
    static Tween Rotate(Transform& transform, const glm::vec3& endEuler, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, const glm::vec3& endEuler, float duration,
                             RotateMode mode = RotateMode::Fast);
    // Shakes the local position around where it is when the shake starts and ends there:
    // `vibrato` moves per second, each up to `strength` per axis (an axis of 0 never moves),
    // each direction turned away from the opposite of the last by up to `randomness` degrees,
    // the moves shrinking to nothing when `fadeOut`. Linear ease unless changed.
    static Tween ShakeLocalPosition(Transform& transform, float duration, const glm::vec3& strength,
                                    int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                                    bool fadeOut = true);
};

}  // namespace Engine
