/*
 * Puts scripted fingers on a joystick built from the real template and checks its geometry, its
 * outputs and the shots of its aiming helper. A touch counts only once a frame has run, and the
 * helper's artillery landing point also needs a fixed step, so the small press, pull and release
 * helpers step the runtime themselves. Sticks are built inactive and each test activates its own,
 * which leaves room to change private fields first. The tests that loop over cases destroy their
 * stick at the end of each round, so that two sticks never compete for one finger.
 */
#include "match/client/input/RuvoJoystick.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "match/client/input/JoystickAimingHelper.h"
#include "match/client/input/JoystickTemplates.h"
#include "tests/match/client/input/InputFixture.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match::Testing {
namespace {

// A stick of radius 100 centred at (320, 180) on the 1280 x 720 canvas, taking touches in the
// lower-left quarter and following inside the lower-left 640 x 432.
JoystickSettings StickSettings() {
    JoystickSettings s;
    s.Priority = 1;
    s.Center = {0.25f, 0.25f};
    s.Diameter = 200.0f;
    s.ActivationMin = {0.0f, 0.0f};
    s.ActivationMax = {0.5f, 0.5f};
    s.FollowMin = {0.0f, 0.0f};
    s.FollowMax = {0.5f, 0.6f};
    return s;
}

// The same geometry in pixels: 0.25 x 1280 = 320, 0.25 x 720 = 180, and half of the 200 diameter.
// These have to change together with the settings above, since the expectations are computed from
// them.
const glm::vec2 Centre{320.0f, 180.0f};
constexpr float R = 100.0f;

class RuvoJoystickTest : public InputFixture {
protected:
    // The frame after building lets the components start. The stick is left inactive, so the
    // caller must call Activate before it sends touches.
    RuvoJoystick* MakeStick(const JoystickSettings& settings = StickSettings()) {
        Engine::GameObject* root = Engine::GameObject::Create("Stick", canvasObject);
        RuvoJoystick* stick = JoystickTemplateBuilder::Build(*root, settings);
        Frame();
        return stick;
    }
    // A finger down at `down`, then moved to `to`, a frame each.
    void Press(const glm::vec2& down, const glm::vec2& to) {
        // The frame between down and move makes the stick take the finger where it landed. The
        // landing point decides whether the touch is accepted and where the centre goes, so
        // merging the two steps would test something else.
        source->TouchDown(1, down);
        Frame();
        source->TouchMove(1, to);
        Frame();
    }
    void Release() {
        source->TouchUp(1);
        Frame();
    }
};

TEST_F(RuvoJoystickTest, ActivatedStickMeasuresItsRadiusAndRestsAtTheInactiveAlpha) {
    RuvoJoystick* stick = MakeStick();
    stick->Activate(false, 0.0f);
    EXPECT_FLOAT_EQ(stick->Radius(), R);
    EXPECT_FLOAT_EQ(stick->ActualRadius(), R);
    EXPECT_FLOAT_EQ(stick->Alpha(), 0.25f);
    EXPECT_EQ(stick->CenterPosition(), Centre);
    EXPECT_FALSE(stick->HandleIsPressed());
}

TEST_F(RuvoJoystickTest, PullMagnitudeFollowsTheFingerOffset) {
    struct Case {
        float dx, dy, magnitude;
    };
    // 0.10 is the movement stick's standing-still pull; 0.11 already moves.
    for (const Case c : {Case{10, 0, 0.10f}, Case{11, 0, 0.11f}, Case{0, -50, 0.5f}, Case{60, 80, 1.0f}, Case{300, 0, 1.0f}}) {
        // The pull is the offset divided by the radius of 100 and capped at 1. For (60, 80) the
        // length is 100, so the pull is 1 and the outputs are 0.6 and 0.8; for (300, 0) the ratio
        // of 3 is cut to 1.
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        RuvoJoystick* stick = MakeStick();
        // Following is off so that the centre cannot travel after the 300 pixel drag, and offsets
        // stay measured from the resting centre.
        stick->_enableFollowing = false;
        stick->Activate(false, 0.0f);
        Press(Centre, Centre + glm::vec2(c.dx, c.dy));
        EXPECT_NEAR(stick->PullMagnitude(), c.magnitude, 1e-4f);
        const glm::vec2 direction = glm::normalize(glm::vec2(c.dx, c.dy));
        EXPECT_NEAR(stick->Direction().x, direction.x, 1e-4f);
        EXPECT_NEAR(stick->Direction().y, direction.y, 1e-4f);
        EXPECT_NEAR(stick->Horizontal(), direction.x * c.magnitude, 1e-4f);
        EXPECT_NEAR(stick->Vertical(), direction.y * c.magnitude, 1e-4f);
        EXPECT_FLOAT_EQ(stick->Alpha(), 1.0f);
        // The knob never leaves the ring.
        EXPECT_LE(glm::length(stick->HandleLocalPosition()), R + 1e-3f);
        Release();
        EXPECT_FLOAT_EQ(stick->PullMagnitude(), 0.0f);
        EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
        EXPECT_FLOAT_EQ(stick->Alpha(), 0.25f);
        Engine::DestroyImmediate(&stick->GetGameObject());
    }
}

TEST_F(RuvoJoystickTest, AFingerInTheActivationAreaOutsideTheRingMovesTheCentreUnderIt) {
    RuvoJoystick* stick = MakeStick();
    stick->Activate(false, 0.0f);
    // From the centre this is (240, 120), about 268 pixels, so well outside the ring of 100 but
    // still inside the 640 x 360 activation area.
    const glm::vec2 far{560.0f, 300.0f};
    source->TouchDown(1, far);
    Frame();
    EXPECT_TRUE(stick->HandleIsPressed());
    EXPECT_EQ(stick->CenterPosition(), far);
    EXPECT_NEAR(stick->PullMagnitude(), 0.0f, 1e-4f);
    Release();
    EXPECT_EQ(stick->CenterPosition(), Centre);
}

TEST_F(RuvoJoystickTest, AFingerOutsideTheAreaAndTheRingIsRefused) {
    RuvoJoystick* stick = MakeStick();
    stick->Activate(false, 0.0f);
    // Beyond the 640 x 360 activation area and far from the ring, so neither way of accepting a
    // touch applies.
    source->TouchDown(1, {900.0f, 500.0f});
    Frame();
    EXPECT_FALSE(stick->HandleIsPressed());
}

TEST_F(RuvoJoystickTest, AFlippedStickMirrorsItsOutputs) {
    RuvoJoystick* stick = MakeStick();
    stick->_enableFollowing = false;
    stick->Activate(false, 0.0f);
    stick->SetFlipped();
    Press(Centre, Centre + glm::vec2(R, 0.0f));
    // Only signs change: a full pull to the right reads as -1 horizontally, while the magnitude,
    // being a length, stays 1.
    EXPECT_NEAR(stick->Horizontal(), -1.0f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-5f);
    EXPECT_NEAR(stick->Direction().x, -1.0f, 1e-5f);
    EXPECT_NEAR(stick->PullMagnitude(), 1.0f, 1e-5f);
}

TEST_F(RuvoJoystickTest, AFingerDraggedFarIsFollowedInsideTheFollowAreaAndTheCentreReturnsOnRelease) {
    RuvoJoystick* stick = MakeStick();
    stick->Activate(false, 0.0f);
    Press(Centre, {1200.0f, 180.0f});
    // Extra frames give the centre time to settle before it is measured.
    for (int i = 0; i < 5; ++i) Frame();
    // The finger is beyond the follow area's right edge (640): the centre stops a ring short of it.
    EXPECT_NEAR(stick->CenterPosition().x, 540.0f, 1e-3f);
    EXPECT_NEAR(stick->CenterPosition().y, 180.0f, 1e-3f);
    // The finger is still 660 pixels from the new centre, so the knob rests on the ring, touching
    // the follow area's edge at 540 + 100 = 640.
    EXPECT_NEAR(glm::length(stick->HandleLocalPosition()), R, 1e-3f);
    Release();
    EXPECT_EQ(stick->CenterPosition(), Centre);
}

TEST_F(RuvoJoystickTest, ActivationWithoutItsRectanglesLeavesTheStickRefusingTouches) {
    struct Case {
        bool dropActivationArea;
        const char* error;
    };
    for (const Case c : {Case{true, "You must set _activationArea in order to use joystick repositioning"},
                         Case{false, "You must set _followArea in order to use following functionality"}}) {
        // A new capture for each case, so an error logged by the first cannot satisfy the check of
        // the second.
        Engine::ScopedLogCapture logs;
        RuvoJoystick* stick = MakeStick();
        // The rectangle has to be removed before Activate, which is where its absence is reported.
        if (c.dropActivationArea)
            stick->_extendedActivationArea = nullptr;
        else
            stick->_followArea = nullptr;
        stick->Activate(false, 0.0f);
        EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error, c.error));
        // The centre lies inside the ring, where a working stick takes any finger, so a refusal
        // here can come only from the failed activation.
        source->TouchDown(1, Centre);
        Frame();
        EXPECT_FALSE(stick->HandleIsPressed());
        Release();
        Engine::DestroyImmediate(&stick->GetGameObject());
    }
}

TEST_F(RuvoJoystickTest, ANonPositiveAddonLogsAndKeepsTheRadius) {
    Engine::ScopedLogCapture logs;
    RuvoJoystick* stick = MakeStick();
    // Asks for an extended radius with an addon of 0: the call logs the error and the radius stays
    // at the visible 100.
    stick->Activate(true, 0.0f);
    EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error, "Extension radius addon must be greater than 0"));
    EXPECT_FLOAT_EQ(stick->ActualRadius(), R);
}

// ---- the aiming helper on an attack stick

class AimingTest : public RuvoJoystickTest {
protected:
    // Builds a stick, a player and a helper ready to fire. Artillery extends the stick's radius by
    // half, to 150 pixels, while other sticks keep 100. It can be called repeatedly, but it only
    // overwrites the pointers and does not clear the shots, so a looping test must destroy the old
    // stick and player and empty the list itself.
    void Arm(bool artillery, float min, float maxDistance = 0.0f) {
        JoystickSettings settings = StickSettings();
        settings.EnableFollowing = false;  // the pulls below stay where they are put
        stick = MakeStick(settings);
        stick->Activate(artillery, artillery ? 0.5f : 0.0f);
        player = Engine::GameObject::Create("LocalPlayer");
        // Away from the origin, so that a landing point computed without the player's position
        // would fail the checks.
        player->GetTransform().SetPosition({10.0f, 0.0f, 20.0f});
        helper = static_cast<JoystickAimingHelper*>(stick->AddAimingHelper());
        helper->SetLocalPlayerObject(player);
        helper->Initialize(min, [this] { fired.push_back(stick->PullMagnitude()); }, artillery, maxDistance);
    }
    // Moves the held finger to a pull along +x (in visible radii) and lets a fixed step pass.
    void PullTo(float radii) {
        // Measured in visible radii of 100 pixels even for artillery, whose output reaches 1 only
        // at 1.5. The step of 0.1 s after the frame is long enough for a fixed step to run.
        source->TouchMove(1, Centre + glm::vec2(radii * R, 0.0f));
        Frame();
        rt.Step(0.1);
    }
    RuvoJoystick* stick = nullptr;
    JoystickAimingHelper* helper = nullptr;
    Engine::GameObject* player = nullptr;
    std::vector<float> fired;
};

TEST_F(AimingTest, ReleasesFireUnlessThePullCameBackIntoTheDeadZone) {
    struct Case {
        std::vector<float> pulls;  // visible radii, one after another, then the release
        bool fires;
    };
    const Case cases[] = {
        {{0.0f}, true},              // a tap
        {{0.3f}, true},              // never above the minimum: a tap
        {{0.8f}, true},              // an aimed shot
        {{0.8f, 0.3f}, false},       // pulled out and back: cancelled
        {{0.8f, 0.3f, 0.9f}, true},  // out again: aims again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pulls " << c.pulls.size() << " last " << c.pulls.back());
        Arm(false, 0.5f);
        source->TouchDown(1, Centre);
        Frame();
        for (float pull : c.pulls) PullTo(pull);
        // Aiming depends on the latest pull alone: after 0.8 then 0.3 it is off again, although
        // the finger is still down.
        EXPECT_EQ(helper->AimingActive(), c.pulls.back() > 0.5f);
        Release();
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
        EXPECT_FALSE(helper->AimingActive());
        // The strength is compared for aimed shots only; for a tap such as 0.3 just the shot
        // itself is checked.
        if (c.fires && c.pulls.back() > 0.5f) {
            EXPECT_NEAR(fired.back(), c.pulls.back(), 1e-4f);
        }
        // The next tap fires whatever came before.
        fired.clear();
        // A cancelled pull must not carry over into the next press, so each case ends with a plain
        // tap that has to fire once.
        source->TouchDown(1, Centre);
        Frame();
        Release();
        EXPECT_EQ(fired.size(), 1u);
        fired.clear();
        Engine::DestroyImmediate(&stick->GetGameObject());
        Engine::DestroyImmediate(player);
    }
}

TEST_F(AimingTest, ArtilleryLandsBetweenThePlayerAndTheMaxDistance) {
    constexpr float D = 9.0f;
    struct Case {
        float radii;  // the finger's distance in visible radii (the output reaches 1 at 1.5)
        bool aiming;
        float distance;
    };
    // The output is the radii divided by 1.5, and the part above the dead zone of 0.25 is spread
    // over the whole range. For 0.75 the output is 0.5, and (0.5 - 0.25) / 0.75 = 1/3 of 9, so 3.
    // For 2.0 the output is capped at 1 and gives 9. For 0.375 it is exactly 0.25, which does not
    // exceed the dead zone, so there is no aiming.
    for (const Case c : {Case{1.5f, true, D}, Case{2.0f, true, D}, Case{0.75f, true, D / 3.0f}, Case{0.375f, false, 0.0f}}) {
        SCOPED_TRACE(c.radii);
        Arm(true, 0.25f, D);
        EXPECT_FLOAT_EQ(stick->ActualRadius(), 1.5f * R);
        source->TouchDown(1, Centre);
        Frame();
        PullTo(c.radii);
        EXPECT_EQ(helper->AimingActive(), c.aiming);
        EXPECT_NEAR(helper->ArtilleryDistance(), c.distance, 1e-3f);
        if (c.aiming) {
            const glm::vec3 target = helper->ArtilleryTargetPosition();
            // The pull is purely along x, so the target is the player's x of 10 plus the distance,
            // for example 13 for a distance of 3, and z stays at the player's 20.
            EXPECT_NEAR(target.x, 10.0f + c.distance, 1e-3f);
            EXPECT_NEAR(target.z, 20.0f, 1e-3f);
        }
        Release();
        // The release fires at the last fixed step's landing point.
        EXPECT_NEAR(helper->ArtilleryDistance(), c.distance, 1e-3f);
        Engine::DestroyImmediate(&stick->GetGameObject());
        Engine::DestroyImmediate(player);
    }
}

TEST_F(AimingTest, DisablingAHeldStickFiresButDestroyingItDoesNot) {
    Arm(false, 0.5f);
    source->TouchDown(1, Centre);
    Frame();
    PullTo(0.9f);
    // Disabling acts as a release, so the pull of 0.9 fires although the finger never left the
    // screen.
    stick->SetEnabled(false);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(stick->HandleIsPressed());

    stick->SetEnabled(true);
    // The first finger is still down as far as the input source knows. It is lifted and given a
    // frame, so the second press starts fresh with another finger.
    source->TouchUp(1);
    Frame();
    source->TouchDown(2, Centre);
    Frame();
    ASSERT_TRUE(stick->HandleIsPressed());
    // Destroyed while held: the count stays at the one shot from before. The fire callback reads
    // the stick, so it must not run during its destruction.
    Engine::DestroyImmediate(&stick->GetGameObject());
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(AimingTest, InitializationFailures) {
    {
        Engine::ScopedLogCapture logs;
        // The helper's object has no joystick, so Initialize logs the error and leaves the helper
        // uninitialized.
        auto* lone = Engine::GameObject::Create("NoStick")->AddComponent<JoystickAimingHelper>();
        lone->Initialize(0.5f, [] {}, false, 0.0f);
        EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error, "RuvoJoystick not found"));
        EXPECT_FALSE(lone->Initialized());
    }
    Engine::ScopedLogCapture logs;
    // The capture starts before Arm because Initialize runs inside it and reports the range of 0
    // there.
    Arm(true, 0.25f, 0.0f);
    EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error, "Must set artillery max distance"));
    EXPECT_FALSE(helper->Initialized());
    // Never aims, but its release still fires.
    source->TouchDown(1, Centre);
    Frame();
    // A full pull for this stick, so the missing aim comes from the failed initialization and not
    // from the dead zone.
    PullTo(1.5f);
    EXPECT_FALSE(helper->AimingActive());
    Release();
    // The fire callback is therefore connected even when Initialize reports the missing range.
    EXPECT_EQ(fired.size(), 1u);
}

}  // namespace
}  // namespace Ruvo::Match::Testing
