/*
 * Evaluates quadratic and cubic Bézier curves directly from their weights. Length and nearest
 * point have no such direct formula here: both walk the cubic GetPoint in equal steps of t and are
 * therefore approximations.
 */
#include "foundation/curves/Bezier.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace {
// Steps, not points: both walks visit Samples + 1 positions, ends included.
constexpr int Samples = 10;
}

glm::vec3 Bezier::GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

glm::vec3 Bezier::GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    return 2.0f * (1.0f - t) * (p1 - p0) + 2.0f * t * (p2 - p1);
}

glm::vec3 Bezier::GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    // The weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 Bezier::GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                     float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

float Bezier::GetLength(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
    float length = 0.0f;
    glm::vec3 previous = GetPoint(p0, p1, p2, p3, 0.0f);
    for (int i = 1; i <= Samples; ++i) {
        // The cast matters: an integer division would give 0 for each i below 10.
        const glm::vec3 next = GetPoint(p0, p1, p2, p3, static_cast<float>(i) / Samples);
        // Straight chords cut the bends, so apart from rounding the sum never exceeds the true
        // length.
        length += glm::distance(previous, next);
        previous = next;
    }
    return length;
}

// The result is a sample, not a projection: on a straight curve from x = 0 to 3 with evenly spaced
// control points, a query at x = 0.4 returns 0.3.
glm::vec3 Bezier::GetClosestPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                  const glm::vec3& worldSpacePoint) {
    glm::vec3 best = GetPoint(p0, p1, p2, p3, 0.0f);
    float bestDistance = glm::distance(best, worldSpacePoint);
    for (int i = 1; i <= Samples; ++i) {
        const glm::vec3 sample = GetPoint(p0, p1, p2, p3, static_cast<float>(i) / Samples);
        const float d = glm::distance(sample, worldSpacePoint);
        if (d < bestDistance) {
            best = sample;
            bestDistance = d;
        }
    }
    return best;
}
