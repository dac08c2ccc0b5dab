// The arenas' camera transitions: every layout a match type can choose carries one, the builder
// puts it on the arena root with the layout's values (the rest at their defaults), and a value
// of the wrong kind fails the layout, naming it.
#include "match/arena/layout/CameraTransitionLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "match/arena/ArenaAssets.h"
#include "match/arena/ArenaCameraTransitionData.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match::Layout;
using Ruvo::Match::ArenaCameraTransitionData;

namespace {

class CameraTransitionLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content"); }
    void TearDown() override {
        Engine::Resources::SetRoot("");
        // The builder's settings are shared by all tests in the process. Restoring the flag here
        // also covers a test that a failed ASSERT ended early.
        ArenaLayoutBuilder::Settings.BakeNavMesh = true;
    }
    Engine::Testing::TestRuntime rt;
};

}  // namespace

TEST_F(CameraTransitionLayoutTest, EveryChosenArenaHasAnOpeningFlightThatEndsAtTheMatchView) {
    // A set, because several scenes may share a layout; the count below is of distinct layouts.
    // Generated layouts are included here too.
    std::set<std::string> layouts;
    for (const auto& resource : Engine::Resources::LoadAll("MatchTypes"))
        for (const char* key : {"_defaultArenaScenes", "_tournamentArenaScenes"})
            for (const auto& scene : resource.data.value(key, nlohmann::json::array()))
                layouts.insert(Ruvo::ArenaAssets::LayoutOfScene(scene.get<std::string>()));
    ASSERT_EQ(layouts.size(), 13u);
    for (const std::string& name : layouts) {
        SCOPED_TRACE(name);
        const ArenaLayoutData layout = ArenaLayoutData::Load(name);
        // Must stop the test before the optional is dereferenced below.
        ASSERT_TRUE(layout.CameraTransition.has_value());
        ArenaCameraTransitionData data;
        // The component starts with its defaults and ApplyTo writes the layout's values over them,
        // so the checks see the combination the match would use.
        layout.CameraTransition->ApplyTo(data);
        // The flight starts farther out and steeper than the match is played, and ends where the
        // match camera plays.
        EXPECT_GT(data.StartDistance, data.GetRequiredDistance(16.0f / 9.0f));
        EXPECT_GT(data.StartAngle.x, data.BaseRequiredAngle().x);
        // The required distance depends on the aspect ratio, so it is compared at a fixed 16:9.
        EXPECT_NEAR(data.GetRequiredDistance(16.0f / 9.0f), 71.82f, 1e-3f);
        EXPECT_NEAR(data.BaseRequiredAngle().x, 49.0f, 1e-3f);
    }
}

TEST_F(CameraTransitionLayoutTest, TheBuilderPutsTheLayoutsValuesOnTheArenaRoot) {
    const auto layout = ArenaLayoutData::FromJson("flight_a", nlohmann::json::parse(R"({
        "ID": "flight_a", "surfaces": [{"area": 0, "min": [-5, -5], "max": [5, 5]}],
        "cameraTransition": {"startPosition": [0, 12, -30], "startAngle": [75, 0, 0], "startDistance": 140,
                             "startFarPlaneClip": 400, "isLockedDistanceByAspectRatio": true,
                             "distanceMinMax": [80, 60], "curveY": "EaseInOut"}})"));
    // Has to come before Build. The checks look only at the camera component, so no navigation
    // mesh is needed; TearDown turns baking on again.
    ArenaLayoutBuilder::Settings.BakeNavMesh = false;
    auto* root = Engine::GameObject::Create("ArenaRoot");
    ArenaLayoutBuilder::Build(layout, *root);
    auto* data = root->GetComponent<ArenaCameraTransitionData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->StartPosition, glm::vec3(0, 12, -30));
    EXPECT_EQ(data->StartAngle, glm::vec3(75, 0, 0));
    EXPECT_FLOAT_EQ(data->StartDistance, 140.0f);
    EXPECT_FLOAT_EQ(data->StartFarPlaneClip, 400.0f);
    // The pair is not in ascending order: its first value, 80, applies at 16:9 and its second, 60,
    // at the wider ratio of about 2.165.
    EXPECT_FLOAT_EQ(data->GetRequiredDistance(1.7777778f), 80.0f);
    EXPECT_FLOAT_EQ(data->GetRequiredDistance(2.1653333f), 60.0f);
    EXPECT_FLOAT_EQ(data->_baseRequiredDistanceForWideDevices, 90.0f);  // not in the layout: the default
    ASSERT_NE(data->CurveY, nullptr);
    // Smooth easing at 0.25 gives 3 x 0.0625 - 2 x 0.015625 = 0.15625. A linear curve would give
    // 0.25, about 0.094 away and outside the tolerance of 0.05.
    EXPECT_NEAR(data->CurveY->Evaluate(0.25f), 0.15625f, 0.05f);  // eased, not linear
    // An axis without a curve in the layout stays null, so code that evaluates the curves has to
    // check first.
    EXPECT_EQ(data->CurveZ, nullptr);

    // A layout without one leaves the camera its simple start.
    const auto plain = ArenaLayoutData::FromJson(
        "plain_a", nlohmann::json::parse(R"({"ID": "plain_a", "surfaces": [{"area": 0, "min": [-5, -5], "max": [5, 5]}]})"));
    auto* plainRoot = Engine::GameObject::Create("PlainRoot");
    ArenaLayoutBuilder::Build(plain, *plainRoot);
    EXPECT_EQ(plainRoot->GetComponent<ArenaCameraTransitionData>(), nullptr);
}

TEST_F(CameraTransitionLayoutTest, AValueOfTheWrongKindFailsTheLayoutNamingItAndTheMember) {
    struct Case {
        const char* transition;
        const char* member;
    };
    // Each entry breaks one rule: text for a number, two coordinates for three, one value for a
    // pair, an unknown curve name, a number for a flag. The last replaces the whole object with an
    // array, so the error must name cameraTransition itself.
    const Case cases[] = {
        {R"({"startDistance": "far"})", "startDistance"},
        {R"({"startPosition": [0, 12]})", "startPosition"},
        {R"({"distanceMinMax": [80]})", "distanceMinMax"},
        {R"({"curveZ": "Bounce"})", "curveZ"},
        {R"({"isLockedDistanceByAspectRatio": 3})", "isLockedDistanceByAspectRatio"},
        {R"([1, 2])", "cameraTransition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition);
        auto j = nlohmann::json::parse(R"({"ID": "bad_a"})");
        j["cameraTransition"] = nlohmann::json::parse(c.transition);
        try {
            ArenaLayoutData::FromJson("bad_a", j);
            // Unlike FAIL, this does not return, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("bad_a"), std::string::npos) << e.what();
            // Checking the member as well keeps an unrelated failure of this minimal layout from
            // passing as the expected one.
            EXPECT_NE(std::string(e.what()).find(c.member), std::string::npos) << e.what();
        }
    }
}
