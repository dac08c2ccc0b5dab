// The bases' axis of a base busters arena, x or z as the layout puts the two teams' ends: a bot
// approaches a structure from the middle's side and measures nearness to its own along that axis.
#include "match/bots/BotMatch.h"

#include <gtest/gtest.h>

namespace {

using namespace Ruvo::Match::Bots;

TEST(BasesAxis, AStructureIsApproachedFromTheMiddlesSideOfItsAxis) {
    struct Case {
        glm::vec3 base;
        float yaw;
        glm::vec3 towardMiddle;
    } cases[] = {
        {{32, 0, -8}, 270, {-1, 0, 0}},  // teams at the ends of x
        {{-32, 0, 8}, 90, {1, 0, 0}},
        {{8, 0, -32}, 0, {0, 0, 1}},     // teams at the ends of z
        {{-8, 0, 32}, 180, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base.x << "," << c.base.z);
        EXPECT_FLOAT_EQ(YawTowardMiddleAlongBasesAxis(c.base), c.yaw);
        const glm::vec3 d = Yaw(glm::vec3(0, 0, 1), YawTowardMiddleAlongBasesAxis(c.base));
        EXPECT_NEAR(d.x, c.towardMiddle.x, 1e-5f);
        EXPECT_NEAR(d.z, c.towardMiddle.z, 1e-5f);
        // The coordinate along the axis is the base's larger one.
        EXPECT_FLOAT_EQ(std::abs(AlongBasesAxis(c.base, c.base)), 32.0f);
    }
}

}  // namespace
