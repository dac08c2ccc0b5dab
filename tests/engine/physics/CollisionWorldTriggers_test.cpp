// Trigger contacts of the collision world, step after step.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/CollisionWorld.h"

namespace Engine::Physics {
namespace {

std::string Describe(const std::vector<TriggerEvent>& events, const std::vector<ColliderId>& names) {
    auto name = [&](ColliderId id) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == id) return std::string(1, static_cast<char>('A' + i));
        return std::string("?");
    };
    std::string out;
    for (const TriggerEvent& e : events) {
        if (!out.empty()) out += ' ';
        out += e.phase == TriggerPhase::Enter ? "enter" : e.phase == TriggerPhase::Stay ? "stay" : "exit";
        out += ":" + name(e.first) + name(e.second);
    }
    return out;
}

class TriggerFixture : public ::testing::Test {
protected:
    std::string Step() {
        std::vector<TriggerEvent> events;
        world.UpdateTriggers(events);
        return Describe(events, names);
    }
    ColliderId Add(ColliderDesc d) {
        ColliderId id = world.Add(d);
        names.push_back(id);
        return id;
    }
    CollisionWorld world;
    std::vector<ColliderId> names;  // A, B, C... in the order added
};

TEST_F(TriggerFixture, EnterStayExitAsAColliderCrossesATrigger) {
    ColliderId zone = Add({.shape = Shape::Box({2, 1, 2}), .isTrigger = true, .isStatic = true});  // A
    ColliderId ball = Add({.shape = Shape::Sphere(0.5f), .position = {-5, 0, 0}});              // B
    struct StepCase {
        float x;
        const char* events;
    };
    const StepCase steps[] = {
        {-5, ""},
        {-2.5f, "enter:AB stay:AB"},  // touching the face counts
        {0, "stay:AB"},
        {2, "stay:AB"},
        {2.6f, "exit:AB"},
        {9, ""},
        {1, "enter:AB stay:AB"},
    };
    for (const StepCase& s : steps) {
        world.SetPose(ball, {s.x, 0, 0}, 0);
        EXPECT_EQ(Step(), s.events) << "at x = " << s.x;
    }
    // Disabling ends the contact (reported at the next update); enabling starts it again.
    world.SetEnabled(zone, false);
    EXPECT_EQ(Step(), "exit:AB");
    EXPECT_EQ(Step(), "");
    world.SetEnabled(zone, true);
    EXPECT_EQ(Step(), "enter:AB stay:AB");
    // A trigger that stops being a trigger ends the contact as well.
    world.SetTrigger(zone, false);
    EXPECT_EQ(Step(), "exit:AB");
}

TEST_F(TriggerFixture, WhichPairsReport) {
    ColliderId trigger = Add({.shape = Shape::Sphere(1), .isTrigger = true, .isStatic = true});  // A
    Add({.shape = Shape::Sphere(1), .position = {0.5f, 0, 0}, .isStatic = true});                // B: static-static
    Add({.shape = Shape::Sphere(1), .position = {1, 0, 0}});                                     // C: moving solid
    Add({.shape = Shape::Sphere(1), .position = {1.5f, 0, 0}, .isTrigger = true});               // D: moving trigger
    Add({.shape = Shape::Sphere(1), .position = {-1, 0, 0}, .group = 7});                        // E
    Add({.shape = Shape::Sphere(1), .position = {-1.6f, 0, 0}, .isTrigger = true, .group = 7});  // F: E's group
    // Pairs in insertion order: A-C, A-D, A-E, A-F, B-D (static solid vs moving trigger),
    // C-D (moving solid vs moving trigger, found once), E-F never (same group).
    // B-F, C-F and D-F do not touch; B-C and C-E are pairs of solids.
    EXPECT_EQ(Step(), "enter:AC enter:AD enter:AE enter:AF enter:BD enter:CD "
                      "stay:AC stay:AD stay:AE stay:AF stay:BD stay:CD");
    // Removing a collider ends its contacts without a report.
    world.Remove(trigger);
    EXPECT_EQ(Step(), "stay:BD stay:CD");
}

TEST_F(TriggerFixture, ExitsComeBeforeEntersAndEndContactsSilencesLaterExits) {
    ColliderId left = Add({.shape = Shape::Sphere(1), .position = {-10, 0, 0}, .isTrigger = true, .isStatic = true});
    ColliderId right = Add({.shape = Shape::Sphere(1), .position = {10, 0, 0}, .isTrigger = true, .isStatic = true});
    ColliderId ball = Add({.shape = Shape::Sphere(0.5f), .position = {-10, 0, 0}});
    EXPECT_EQ(Step(), "enter:AC stay:AC");
    world.SetPose(ball, {10, 0, 0}, 0);  // jumps from one trigger to the other
    EXPECT_EQ(Step(), "exit:AC enter:BC stay:BC");

    std::vector<ColliderId> others;
    world.EndContacts(ball, others);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0], right);
    world.SetEnabled(ball, false);
    EXPECT_EQ(Step(), "");  // the ended contact is not reported again
    (void)left;
}

TEST(TriggerShapes, ContactBetweenEveryPairOfShapes) {
    constexpr float kQuarter = 0.78539816f;
    struct Case {
        const char* name;
        ColliderDesc trigger;
        ColliderDesc other;
        bool touches;
    };
    const ColliderDesc diamond{.shape = Shape::Box({1, 1, 1}), .yaw = kQuarter, .isTrigger = true, .isStatic = true};
    const ColliderDesc player{.shape = Shape::Capsule(0.5f, 2), .position = {0, 1, 0}, .isTrigger = true};  // y 0..2
    const Case cases[] = {
        // The diamond's corner reaches x = sqrt(2).
        {"turned box meets a box face", diamond, {.shape = Shape::Box({0.5f, 1, 0.5f}), .position = {1.9f, 0, 0}}, true},
        {"turned box short of a box face", diamond, {.shape = Shape::Box({0.5f, 1, 0.5f}), .position = {1.95f, 0, 0}}, false},
        {"box under the box's height", diamond, {.shape = Shape::Box({3, 0.5f, 3}), .position = {0, -1.6f, 0}}, false},
        {"sphere on the turned box's corner", diamond, {.shape = Shape::Sphere(0.5f), .position = {1.9f, 0, 0}}, true},
        {"sphere off the turned box's corner", diamond, {.shape = Shape::Sphere(0.5f), .position = {1.95f, 0, 0}}, false},
        {"capsule foot on a slab", player, {.shape = Shape::Box({2, 0.5f, 2}), .position = {0, -0.45f, 0}}, true},
        {"capsule above a slab", player, {.shape = Shape::Box({2, 0.5f, 2}), .position = {0, -0.6f, 0}}, false},
        {"capsule foot at a slab's edge", player, {.shape = Shape::Box({2, 0.5f, 2}), .position = {2.2f, -0.45f, 0}}, true},  // 0.2 across, 0.45 down
        {"capsules side by side", player, {.shape = Shape::Capsule(0.5f, 2), .position = {1, 1.5f, 0}}, true},
        {"capsules apart", player, {.shape = Shape::Capsule(0.5f, 2), .position = {1.01f, 1.5f, 0}}, false},
        {"capsule on a capsule", player, {.shape = Shape::Capsule(0.5f, 2), .position = {0.3f, 2.9f, 0}}, true},
        {"capsule over a capsule", player, {.shape = Shape::Capsule(0.5f, 2), .position = {0.3f, 3.1f, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionWorld world;
        world.Add(c.trigger);
        world.Add(c.other);
        std::vector<TriggerEvent> events;
        world.UpdateTriggers(events);
        EXPECT_EQ(!events.empty(), c.touches);
    }
}

}  // namespace
}  // namespace Engine::Physics
