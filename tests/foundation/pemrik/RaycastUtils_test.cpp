#include "foundation/pemrik/RaycastUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/pemrik/Vector2Extensions.h"

using Pemrik::Extensions::Vector2Extensions;
using Pemrik::Utils::RaycastUtils;

namespace {

std::vector<float> Angles(const std::vector<glm::vec2>& directions) {
    std::vector<float> out;
    for (const auto& d : directions) {
        EXPECT_NEAR(d.x * d.x + d.y * d.y, 1.0f, 1e-5f);
        const float a = Vector2Extensions::ToAngle(d);
        out.push_back(a > 359.99f ? a - 360.0f : a);  // 0 may come back as 359.99999
    }
    return out;
}

TEST(RaycastUtilsTest, ConeDirectionsSpreadEvenlyEdgeToEdge) {
    struct Case {
        glm::vec2 direction;
        float coneAngle;
        int count;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {{0.0f, 1.0f}, 90.0f, 3, {315.0f, 0.0f, 45.0f}},
        {{-1.0f, 0.0f}, 60.0f, 4, {60.0f, 80.0f, 100.0f, 120.0f}},
        {{0.0f, -1.0f}, 90.0f, 1, {180.0f}},
        {{0.0f, 1.0f}, 90.0f, 0, {}},
    };
    for (const auto& c : cases) {
        const std::vector<float> angles = Angles(RaycastUtils::GetConeDirections2D(c.direction, c.coneAngle, c.count));
        ASSERT_EQ(angles.size(), c.expected.size());
        for (size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], c.expected[i], 1e-3f) << c.count << "/" << i;
    }
}

}  // namespace
