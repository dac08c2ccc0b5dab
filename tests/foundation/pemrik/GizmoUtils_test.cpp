/*
 * Checks the circle drawing helper by catching its line segments in a list instead of drawing
 * them.
 */
#include "foundation/pemrik/GizmoUtils.h"

#include <gtest/gtest.h>

#include <vector>

using Pemrik::Utils::GizmoUtils;

namespace {

struct Line {
    glm::vec3 from, to;
    glm::vec4 color;
};

class GizmoUtilsTest : public ::testing::Test {
protected:
    GizmoUtilsTest() {
        // The sink is shared by the whole class and captures this fixture, so the destructor has
        // to clear it; a later draw would otherwise call into a destroyed object.
        GizmoUtils::SetLineSink(
            [this](const glm::vec3& a, const glm::vec3& b, const glm::vec4& c) { lines.push_back({a, b, c}); });
    }
    ~GizmoUtilsTest() override { GizmoUtils::SetLineSink(nullptr); }
    std::vector<Line> lines;
};

TEST_F(GizmoUtilsTest, DrawsAClosedCircleInTheXYPlaneWithAtLeastMaxSegments) {
    const struct {
        float radius;
        float factor;
        int maxSegments;
        size_t segments;
    } cases[] = {{1, 4, 15, 15}, {10, 4, 15, 40}, {3, 10, 3, 30}};
    const glm::vec3 centre{1, 2, 3};
    const glm::vec4 red{1, 0, 0, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments);
        lines.clear();
        GizmoUtils::DrawCircle2D(centre, c.radius, red, c.factor, c.maxSegments);
        ASSERT_EQ(lines.size(), c.segments);
        for (const Line& l : lines) {
            EXPECT_NEAR(glm::length(l.from - centre), c.radius, 1e-4f);
            EXPECT_FLOAT_EQ(l.from.z, centre.z);
            EXPECT_EQ(l.color, red);
        }
        // Line i runs from point i + 1 back to point i; the last from the last point to the
        // first, which is at the top; the points go round counter-clockwise.
        for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].to, lines[i - 1].from);
        // Both of the last two lines start at the last point: one leads back to the point before
        // it, the other closes the circle.
        EXPECT_EQ(lines.back().from, lines[lines.size() - 2].from);
        EXPECT_EQ(lines.back().to, lines.front().to);
        EXPECT_NEAR(lines.front().to.y, centre.y + c.radius, 1e-4f);
        EXPECT_LT(lines.front().from.x, centre.x);
    }
}

}  // namespace
