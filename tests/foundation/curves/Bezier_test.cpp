/*
 * Checks the static Bezier functions for quadratic and cubic curves, and the straight Line2,
 * against values worked out by hand. The main concern is what happens to parameters outside 0 to
 * 1: Bezier points stop at the ends, while line points run on.
 */
#include "foundation/curves/Bezier.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "foundation/curves/Line.h"

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what = "") {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-5f) << what << " (" << a.x << ", " << a.y << ", " << a.z << ")";
}

const glm::vec3 P0(0, 0, 0), P1(0, 2, 0), P2(3, 2, 0), P3(3, 0, 0);

TEST(BezierTest, PointsAreClampedToTheCurvesEnds) {
    ExpectNear(Bezier::GetPoint(P0, P1, P2, P3, -1.0f), P0, "cubic below 0");
    ExpectNear(Bezier::GetPoint(P0, P1, P2, P3, 2.0f), P3, "cubic above 1");
    // The weights at 0.5 are 1/8, 3/8, 3/8, 1/8: x is 9/8 + 3/8 and y is 6/8 + 6/8, both 1.5.
    ExpectNear(Bezier::GetPoint(P0, P1, P2, P3, 0.5f), glm::vec3(1.5f, 1.5f, 0), "cubic middle");
    ExpectNear(Bezier::GetPoint(P0, P1, P2, 2.0f), P2, "quadratic above 1");
    ExpectNear(Bezier::GetPoint(P0, P1, P2, 0.5f), glm::vec3(0.75f, 1.5f, 0), "quadratic middle");
    // The quadratic derivative is not clamped; the cubic one is.
    ExpectNear(Bezier::GetFirstDerivative(P0, P1, P2, 2.0f), glm::vec3(12, -4, 0), "quadratic derivative");
    ExpectNear(Bezier::GetFirstDerivative(P0, P1, P2, P3, 2.0f), Bezier::GetFirstDerivative(P0, P1, P2, P3, 1.0f));
    ExpectNear(Bezier::GetFirstDerivative(P0, P1, P2, P3, 0.0f), 3.0f * (P1 - P0), "cubic derivative at 0");
}

// The samples sit at t = 0, 0.1 up to 1, so on this line x goes in steps of 0.3. The result is a
// sample, not the exact foot point: 1.24 gives 1.2, and 1.35 is midway between 1.2 and 1.5.
TEST(BezierTest, LengthAndClosestPointUseElevenSamples) {
    EXPECT_FLOAT_EQ(Bezier::GetLength({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}), 3.0f);
    ExpectNear(Bezier::GetClosestPoint({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1.24f, 5, 0}), {1.2f, 0, 0});
    // A tie keeps the earlier sample.
    ExpectNear(Bezier::GetClosestPoint({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1.35f, 0, 0}), {1.2f, 0, 0});
}

TEST(LineTest, PointsRunPastTheEndsAndTheDirectionIsFixed) {
    Line2 line({1, 0, 0}, {1, 0, 4});
    EXPECT_FLOAT_EQ(line.Length(), 4.0f);
    ExpectNear(line.GetPoint(2.0f), {1, 0, 8});
    ExpectNear(line.GetPoint(-0.5f), {1, 0, -2});
    // The direction is normalised, so the length of 4 does not show.
    ExpectNear(line.GetDirection(0.3f), {0, 0, 1});
}

}  // namespace
