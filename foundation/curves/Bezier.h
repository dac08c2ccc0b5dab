#pragma once
// Quadratic and cubic Bézier formulas in single precision. Points are clamped to t in [0, 1];
// the quadratic derivative is not.
#include <glm/vec3.hpp>

class Bezier {
public:
    static glm::vec3 GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);
    static glm::vec3 GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);
    static glm::vec3 GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t);
    static glm::vec3 GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                        float t);
    // The curve sampled at t = 0, 0.1, ..., 1: the sum of the ten distances between samples.
    static float GetLength(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3);
    // Of the same eleven samples, the one nearest to `worldSpacePoint` (the first on a tie).
    static glm::vec3 GetClosestPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                     const glm::vec3& worldSpacePoint);
};
