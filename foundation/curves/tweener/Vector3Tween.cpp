/*
 * Fixes both end points when a run begins, then interpolates between them on each step.
 */
#include "foundation/curves/tweener/Vector3Tween.h"

#include "foundation/curves/tweener/TransformTarget.h"

namespace Korvel::TWeener {

void Vector3Tween::PrePlay() {
    if (Relative) {
        // Read once per run: with current 5, From 0 and To 2, the run goes from 5 to 7.
        const glm::vec3 current = ReadTarget(GetTransform(), Target);
        _from = current + From;
        _to = current + To;
    } else {
        _from = From;
        _to = To;
    }
}

void Vector3Tween::Tween(float d) { WriteTarget(GetTransform(), Target, _from + (_to - _from) * d); }

}  // namespace Korvel::TWeener
