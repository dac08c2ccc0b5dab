/*
 * Boxes a transformed box again by taking the per-axis extremes of its transformed corners.
 */
#include "engine/render/Bounds.h"

namespace Engine {

Bounds Bounds::Transformed(const glm::mat4& m) const {
    const glm::vec3 lo = Min(), hi = Max();
    glm::vec3 outLo(0.0f), outHi(0.0f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
        // The first corner seeds both limits; starting from zero would pull the origin into the
        // box.
        outLo = i == 0 ? p : glm::min(outLo, p);
        outHi = i == 0 ? p : glm::max(outHi, p);
    }
    return FromMinMax(outLo, outHi);
}

}  // namespace Engine
