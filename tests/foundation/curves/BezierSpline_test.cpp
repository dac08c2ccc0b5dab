/*
 * Checks splines made of joined cubic curves, first as the plain value type BezierSpline2 and then
 * as scene components. The value tests edit control points and look at how joints, handles, modes
 * and looping constrain each other. The component tests place objects under a test runtime and
 * check world-space sampling, interpolated up vectors, and the walker and decorator that take
 * positions from a spline. Points at indices 0, 3, 6 are joints, and the ones between them are
 * handles.
 */
#include "foundation/curves/BezierSpline.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "foundation/curves/BezierCurve.h"
#include "foundation/curves/BezierSpline2.h"
#include "foundation/curves/SplineDecorator.h"
#include "foundation/curves/SplineWalker.h"
#include "tests/support/TestRuntime.h"

namespace {

// Compares by distance, so the tolerance covers the whole vector rather than each axis; a failure
// prints only the actual value.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what = "") {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what << " (" << a.x << ", " << a.y << ", " << a.z << ")";
}

// Two curves: (0,0,0) (1,1,0) (2,1,0) (3,0,0) (4,-1,0) (5,-1,0) (6,0,0).
BezierSpline2 TwoCurves() {
    // Neighbouring curves share a joint, so n curves need 3n + 1 points and n + 1 modes: 7 and 3
    // here. The fields are filled directly, so no constraint adjusts the points.
    BezierSpline2 s;
    s.points = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}, {5, -1, 0}, {6, 0, 0}};
    s.modes = {BezierControlPointMode::Free, BezierControlPointMode::Free, BezierControlPointMode::Free};
    return s;
}

TEST(BezierSpline2Test, ParametersPickTheirCurve) {
    const BezierSpline2 s = TwoCurves();
    EXPECT_EQ(s.CurveCount(), 2);
    // The parameter covers the whole spline: 0.5 times 2 curves is 1.0, which is curve 1 at its
    // local start, point 3.
    ExpectNear(s.GetPoint(0.5f), {3, 0, 0}, "the start of the second curve");
    for (float t : {1.0f, 1.5f, 9.0f}) ExpectNear(s.GetPoint(t), {6, 0, 0}, "the last point");
    ExpectNear(s.GetPoint(-2.0f), {0, 0, 0});
    ExpectNear(s.GetDirection(0.0f), glm::normalize(glm::vec3(1, 1, 0)));
}

TEST(BezierSpline2Test, MovingAJointCarriesItsHandlesAndAHandleRealignsTheOther) {
    BezierSpline2 s = TwoCurves();
    // The joint moves by (0, 2, 0) and both handles get the same offset: (2, 1, 0) becomes (2, 3,
    // 0) and (4, -1, 0) becomes (4, 1, 0).
    s.SetControlPoint(3, {3, 2, 0});
    ExpectNear(s.GetControlPoint(2), {2, 3, 0}, "handle before");
    ExpectNear(s.GetControlPoint(4), {4, 1, 0}, "handle after");

    // Mirrored copies the moved handle's offset to the other side, so 1 left gives 1 right.
    // Aligned flips only the direction and keeps the opposite handle's own length: (1, -1, 0) from
    // the joint is √2 long, hence 3 + √2.
    struct Case {
        BezierControlPointMode mode;
        glm::vec3 opposite;
    };
    // Handle 2 moves to (2, 2, 0): 1 left of the joint at (3, 2, 0); handle 4 sits at (4, 1, 0).
    for (const Case& c : {Case{BezierControlPointMode::Free, {4, 1, 0}},
                          Case{BezierControlPointMode::Mirrored, {4, 2, 0}},
                          Case{BezierControlPointMode::Aligned, {3 + std::sqrt(2.0f), 2, 0}}}) {
        BezierSpline2 m = s;
        // Modes are held per joint, and entry 1 covers points 2, 3 and 4. Writing the field moves
        // nothing; the constraint takes effect in the SetControlPoint call that follows.
        m.modes[1] = c.mode;
        m.SetControlPoint(2, {2, 2, 0});
        ExpectNear(m.GetControlPoint(2), {2, 2, 0});
        ExpectNear(m.GetControlPoint(4), c.opposite, "opposite handle");
    }
}

TEST(BezierSpline2Test, LoopingClosesTheSplineAndSharesTheEndMode) {
    BezierSpline2 s = TwoCurves();
    s.SetControlPointMode(0, BezierControlPointMode::Mirrored);
    // Closing the loop copies the first joint's position and mode onto the last, so the mode is
    // set beforehand.
    s.SetLoop(true);
    ExpectNear(s.GetControlPoint(6), s.GetControlPoint(0), "last point is the first");
    EXPECT_EQ(s.GetControlPointMode(6), BezierControlPointMode::Mirrored);
    // The shared joint is at the origin, so mirroring about it is plain negation.
    ExpectNear(s.GetControlPoint(5), -s.GetControlPoint(1), "the closing joint is mirrored");

    // While looping, points 0 and 6 act as one joint: moving either end's position or setting its
    // mode has to show at the other.
    s.SetControlPoint(0, {0, 1, 0});
    ExpectNear(s.GetControlPoint(6), {0, 1, 0});
    s.SetControlPointMode(6, BezierControlPointMode::Free);
    EXPECT_EQ(s.GetControlPointMode(0), BezierControlPointMode::Free);
}

TEST(BezierSpline2Test, AddCurveSmoothAndReset) {
    BezierSpline2 s;
    s.AddCurve();
    // A default spline has one curve of 4 points, and each added curve brings 3 more. The points
    // lie in a straight line from x = 1 to x = 7, which gives the length of 6.
    EXPECT_EQ(s.ControlPointCount(), 7);
    ExpectNear(s.GetControlPoint(6), {7, 0, 0});
    EXPECT_FLOAT_EQ(s.Length(), 6.0f);

    BezierSpline2 wavy = TwoCurves();
    wavy.Smooth(0.5f);
    EXPECT_EQ(wavy.GetControlPointMode(3), BezierControlPointMode::Aligned);
    // Unit vectors into and out of the joint must be equal, whatever the lengths of the two
    // handles.
    const glm::vec3 joint = wavy.GetControlPoint(3);
    const glm::vec3 in = glm::normalize(joint - wavy.GetControlPoint(2));
    const glm::vec3 out = glm::normalize(wavy.GetControlPoint(4) - joint);
    ExpectNear(in, out, "the inner joint is smooth");
    // Point 1 started √2 away from point 0, so smoothing has also reset the handle at the open
    // end.
    EXPECT_NEAR(glm::distance(wavy.GetControlPoint(1), wavy.GetControlPoint(0)), 0.5f, 1e-5f);

    wavy.loop = true;
    wavy.Reset();
    EXPECT_EQ(wavy.ControlPointCount(), 4);
    EXPECT_TRUE(wavy.loop) << "a reset keeps the loop flag";
}

// The runtime supplies the scene that the game objects are created in and the frames that move the
// walker.
class SplineComponentTest : public ::testing::Test {
protected:
    Engine::Testing::TestRuntime rt;
};

TEST_F(SplineComponentTest, SplinesAndCurvesSampleInWorldSpace) {
    Engine::GameObject* object = Engine::GameObject::Create("track");
    object->GetTransform().SetPosition({10, 0, 0});
    object->GetTransform().SetLocalScale({2, 2, 2});
    auto* spline = object->AddComponent<BezierSpline>();
    // The default first point (1, 0, 0) is scaled by 2 and shifted by 10, giving 12.
    ExpectNear(spline->GetPoint(0.0f), {12, 0, 0});
    // The velocity is three times the first handle offset, (3, 0, 0), then scaled to 6. The
    // object's position must not be added, since this is a direction.
    ExpectNear(spline->GetVelocity(0.0f), {6, 0, 0}, "carries the scale");
    EXPECT_FLOAT_EQ(spline->Length(), 3.0f) << "measured in local space";

    auto* curve = object->AddComponent<BezierCurve>();
    // A default curve ends at local x = 3, so 10 + 2 * 3 = 16.
    ExpectNear(curve->GetPoint(1.0f), {16, 0, 0});
    ExpectNear(curve->GetUpDirection(3.0f), {0, 1, 0});
}

TEST_F(SplineComponentTest, UpsFollowTheJoints) {
    auto* spline = Engine::GameObject::Create("track")->AddComponent<BezierSpline>();
    // Ups belong to joints, so the index is that of a control point divisible by 3. The untouched
    // joint 0 keeps the default y axis.
    spline->SetUp(3, {0, 0, 1});
    spline->SetUp(2, {1, 0, 0});  // a handle: ignored
    ExpectNear(spline->GetLocalUp(0.0f), {0, 1, 0});
    ExpectNear(spline->GetLocalUp(1.0f), {0, 0, 1});
    const glm::vec3 halfway = spline->GetLocalUp(0.5f);
    EXPECT_NEAR(glm::length(halfway), 1.0f, 1e-5f);
    // An even blend of y and z gives about 0.71 for both; the loose bound avoids fixing the exact
    // interpolation.
    EXPECT_GT(halfway.y, 0.3f) << "turned part of the way";
    EXPECT_GT(halfway.z, 0.3f);
    ExpectNear(spline->GetLocalUp(99), {0, 0, 1}, "past the end: the last up");
    spline->AddCurve();
    // One up per joint: two curves have three. The added joint takes over the previous last up, so
    // the orientation does not jump.
    EXPECT_EQ(spline->Ups().size(), 3u);
    ExpectNear(spline->Ups().back(), {0, 0, 1});
}

TEST_F(SplineComponentTest, AWalkerPingPongsAlongTheSpline) {
    auto* spline = Engine::GameObject::Create("track")->AddComponent<BezierSpline>();
    auto* walker = Engine::GameObject::Create("walker")->AddComponent<SplineWalker>();
    walker->spline = Engine::Handle<BezierSpline>(spline);
    walker->duration = 1.0f;
    walker->mode = SplineWalkerMode::PingPong;
    rt.Step(0.75);
    rt.Step(0.5);  // 1.25: turned back at the end, now at 0.75 going back
    EXPECT_FALSE(walker->goingForward);
    EXPECT_NEAR(walker->progress, 0.75f, 1e-5f);
    // The walker has no parent, so its local position can be compared directly with the spline's
    // world-space point.
    ExpectNear(walker->GetTransform().LocalPosition(), spline->GetPoint(0.75f));
    rt.Step(1.0);  // -0.25: turned forward again at 0.25
    EXPECT_TRUE(walker->goingForward);
    EXPECT_NEAR(walker->progress, 0.25f, 1e-5f);
}

TEST_F(SplineComponentTest, ADecoratorSpreadsCopiesFromEndToEnd) {
    Engine::SceneManager::RegisterTemplate("Post", [](Engine::GameObject&) {});
    Engine::SceneManager::RegisterTemplate("Lamp", [](Engine::GameObject&) {});
    auto* spline = Engine::GameObject::Create("track")->AddComponent<BezierSpline>();
    Engine::GameObject* holder = Engine::GameObject::Create("decor");
    // The decorator makes its copies when it wakes, so the holder stays inactive until the spline,
    // frequency and items are set.
    holder->SetActive(false);
    auto* decorator = holder->AddComponent<SplineDecorator>();
    decorator->spline = Engine::Handle<BezierSpline>(spline);
    decorator->frequency = 2;
    decorator->items = {"Post", "Lamp"};
    holder->SetActive(true);  // wakes now
    const auto& copies = holder->Children();
    // Two rounds of two items make 4 copies. This must be fatal, because the loop below indexes
    // them.
    ASSERT_EQ(copies.size(), 4u);
    const char* names[] = {"Post", "Lamp", "Post", "Lamp"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(copies[i]->Name(), names[i]);
        // Dividing by 3, one less than the number of copies, puts them at 0, 1/3, 2/3 and 1, so
        // both ends of the spline get one.
        ExpectNear(copies[i]->GetTransform().Position(), spline->GetPoint(static_cast<float>(i) / 3.0f));
    }
}

}  // namespace
