/*
 * Mask drawing is observed through a cube sink that records each call instead of rendering it. The
 * fixture installs the sink before each test, and the tests then compare the recorded centres,
 * colours and order. The mask's bits select grid neighbours one unit away on the x and z axes.
 */
#include "foundation/game/scene/GizmoUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestRuntime.h"

using Ruvo::Utils::GizmoUtils;

namespace {

struct Cube {
    glm::vec3 centre;
    glm::vec4 color;
    bool wire;
};

class GizmoUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GizmoUtils::SetCubeSink([this](const glm::vec3& c, float size, const glm::vec4& color, bool wire) {
            EXPECT_EQ(size, 1.0f);
            cubes.push_back({c, color, wire});
        });
    }
    Engine::Testing::TestRuntime rt;
    std::vector<Cube> cubes;
};

TEST_F(GizmoUtilsTest, AMaskDrawsItsTileThenOneCubePerNeighbourBit) {
    const glm::vec3 at{10, 0, 20};
    // Self adds no cube of its own: three neighbour bits and the tile make four. Top is +z, Left
    // is -x and BottomRight is +x with -z, drawn in that order.
    GizmoUtils::GizmosDrawMask(Connectivity::Top | Connectivity::Left | Connectivity::BottomRight | Connectivity::Self,
                               at, true);
    ASSERT_EQ(cubes.size(), 4u);
    EXPECT_EQ(cubes[0].centre, at);
    EXPECT_EQ(cubes[0].color, GizmoUtils::MaskTileColor);
    EXPECT_TRUE(cubes[0].wire);
    EXPECT_EQ(cubes[1].centre, at + glm::vec3(0, 0, 1));
    EXPECT_EQ(cubes[2].centre, at + glm::vec3(-1, 0, 0));
    EXPECT_EQ(cubes[3].centre, at + glm::vec3(1, 0, -1));
    for (size_t i = 1; i < cubes.size(); ++i) {
        EXPECT_EQ(cubes[i].color, GizmoUtils::MaskNeighbourColor);
        EXPECT_FALSE(cubes[i].wire);
    }
}

TEST_F(GizmoUtilsTest, AnEmptyMaskDrawsNothingAndNoSinkDrawsNothing) {
    GizmoUtils::GizmosDrawMask(Connectivity::None, {0, 0, 0});
    EXPECT_TRUE(cubes.empty());
    GizmoUtils::GizmosDrawMask(Connectivity::All, {0, 0, 0});
    EXPECT_EQ(cubes.size(), 9u);  // the tile and its eight neighbours
    GizmoUtils::SetCubeSink(nullptr);
    GizmoUtils::GizmosDrawMask(Connectivity::All, {0, 0, 0});
    EXPECT_EQ(cubes.size(), 9u);
}

}  // namespace
