// The headless client's input script in both its forms, the timeline it gives, the
// screenless joysticks and the output lines.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/headless/HeadlessScript.h"
#include "tests/support/headless/ScriptedMatchUI.h"
#include "tests/support/headless/StatusLine.h"

namespace Ruvo::Testing::Headless {
namespace {

// Both inputs list the steps out of time order, the JSON starting at 4, then 0, then 2.5, so
// matching the ascending times below proves that parsing sorts them.
TEST(HeadlessScript, BothFormsGiveTheSameStepsInTimeOrder) {
    std::string error;
    auto json = HeadlessScript::FromJson(
        R"([{"at": 4, "super": [0, -1]}, {"at": 0, "move": [0, 1]}, {"at": 2.5, "fire": [1, 0]},
            {"at": 6, "stop": true}, {"at": 8, "drop": 3}, {"at": 9, "center": true}])",
        &error);
    ASSERT_TRUE(json) << error;
    auto text = HeadlessScript::FromText("4:super:0,-1;0:move:0,1;2.5:fire:1,0;6:stop;8:drop:3;9:center", &error);
    ASSERT_TRUE(text) << error;
    for (const HeadlessScript* script : {&*json, &*text}) {
        const auto& steps = script->Steps();
        // This has to stop the test on a mismatch, since the loop below indexes six steps without
        // a check of its own.
        ASSERT_EQ(steps.size(), 6u);
        const StepKind kinds[] = {StepKind::Move, StepKind::Fire, StepKind::Super,
                                  StepKind::Stop, StepKind::Drop, StepKind::Center};
        const double times[] = {0, 2.5, 4, 6, 8, 9};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(steps[i].kind, kinds[i]) << i;
            EXPECT_EQ(steps[i].at, times[i]) << i;
        }
        // After sorting, index 1 is the fire at 2.5 and index 4 the drop at 8, whose value 3 is a
        // length in seconds and not a time.
        EXPECT_EQ(steps[1].direction, glm::vec2(1, 0));
        EXPECT_EQ(steps[4].seconds, 3.0);
        // The end is the time of the last step: the drop at 8 runs for 3 seconds, to 11, yet does
        // not push the end past 9.
        EXPECT_EQ(script->EndTime(), 9.0);
    }
}

TEST(HeadlessScript, MalformedScriptsAreRefusedWithTheirReason) {
    const char* jsonCases[] = {
        "{}",                                   // not an array
        "[{\"move\": [0, 1]}]",                 // no time
        "[{\"at\": -1, \"move\": [0, 1]}]",     // before the start
        "[{\"at\": 1, \"move\": [0]}]",         // one axis
        "[{\"at\": 1}]",                        // no kind
        "[{\"at\": 1, \"move\": [0, 1], \"fire\": [1, 0]}]",  // two kinds
        "[{\"at\": 1, \"drop\": -2}]",
        "[1, 2",
    };
    // The last case is an unclosed array, so even a JSON syntax error has to come back as an empty
    // result with a reason, because an escaping exception would fail the test.
    for (const char* c : jsonCases) {
        std::string error;
        EXPECT_FALSE(HeadlessScript::FromJson(c, &error)) << c;
        EXPECT_FALSE(error.empty()) << c;
    }
    // A number must use up its whole field and be finite, so "0x" and "nan" are refused. A drop
    // needs a length that is not negative, while stop and center take no value at all.
    const char* textCases[] = {"move:0,1", "x:move:0,1", "1:walk:0,1", "1:move:0", "1:move:a,b",
                               "1:move:nan,0", "1:drop", "1:drop:-1", "1:stop:3", "-2:stop", "1:fire:1,0x", "1:center:0,1"};
    for (const char* c : textCases) {
        // A fresh string for each case keeps an earlier reason from passing the check for a later
        // one.
        std::string error;
        EXPECT_FALSE(HeadlessScript::FromText(c, &error)) << c;
        EXPECT_FALSE(error.empty()) << c;
    }
}

TEST(HeadlessScript, StepsAreDueOnceAsTimeAdvancesAndTheMoveHoldsUntilTheNext) {
    std::string error;
    auto script =
        HeadlessScript::FromText("0:move:0,1;1:fire:1,0;1:super:0,1;2:move:1,0;3:stop;4:center;5:move:0,1", &error);
    ASSERT_TRUE(script) << error;
    // Frames of 0.4 s from before the start: every step exactly once.
    size_t handed = 0;
    // Each window ends on the same sum the next one starts from, so there are no gaps. The step at
    // 0 lies on such a border and must still count once. The step at 5 is never reached, which
    // leaves six of the seven.
    for (double t = -0.4; t < 4.0; t += 0.4) handed += script->Due(t, t + 0.4).size();
    EXPECT_EQ(handed, 6u);
    // The window includes its end, so both steps at 1 are due, and sharing a time loses neither.
    EXPECT_EQ(script->Due(0.9, 1.0).size(), 2u);
    // The stick, and whether it is held toward the middle instead (from 4 until the next move).
    struct Case {
        double time;
        glm::vec2 move;
        bool center;
    };
    // A move applies from its own time on, and the fire and super at 1 leave it alone, as 1.5
    // shows. Stop and center both give a zero stick, so only the flag tells them apart. The move
    // at 5 clears that flag and holds with no end.
    const Case cases[] = {{0.0, {0, 1}, false}, {1.5, {0, 1}, false}, {2.0, {1, 0}, false}, {2.99, {1, 0}, false},
                          {3.0, {0, 0}, false}, {4.0, {0, 0}, true},  {4.9, {0, 0}, true},  {50.0, {0, 1}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(script->MoveAt(c.time), c.move) << c.time;
        EXPECT_EQ(script->TowardCenterAt(c.time), c.center) << c.time;
    }
}

TEST(ScriptedJoystick, HoldsADirectionWithItsPullAtMostOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec2 held;
        float pull;
        glm::vec2 direction;
    };
    // The vector (3, 4) has length 5, so its pull is capped at 1 and its direction becomes (3/5,
    // 4/5). A zero vector or one with a NaN axis counts as no hold, which keeps NaN out of the
    // direction.
    const Case cases[] = {{{0.0f, 0.5f}, 0.5f, {0, 1}}, {{3.0f, 4.0f}, 1.0f, {0.6f, 0.8f}},
                          {{0.0f, 0.0f}, 0.0f, {0, 0}}, {{nan, 1.0f}, 0.0f, {0, 0}}};
    ScriptedMatchUI ui;
    // One object serves all cases, so each hold must fully replace the last: the zero case follows
    // a full pull.
    for (const Case& c : cases) {
        ui.Move.Hold(c.held);
        EXPECT_FLOAT_EQ(ui.MovementJoystick()->PullMagnitude(), c.pull);
        EXPECT_NEAR(ui.MovementJoystick()->Direction().x, c.direction.x, 1e-6f);
        EXPECT_NEAR(ui.MovementJoystick()->Direction().y, c.direction.y, 1e-6f);
    }
    EXPECT_NE(ui.RegularAttackJoystick(), ui.SuperShotJoystick());
}

TEST(StatusLine, OneJsonObjectPerLineWithNoPingUntilOneIsKnown) {
    ClientStatus status;
    status.time = 12.3456;
    status.phase = "fighting";
    status.alive = true;
    status.hp = 3200;
    status.playerId = 2;
    auto line = nlohmann::json::parse(StatusLine(status));
    EXPECT_EQ(line["status"], "fighting");
    EXPECT_EQ(line["hp"], 3200);
    EXPECT_TRUE(line["ping_ms"].is_null());
    // Times are rounded to two decimals, 12.3456 to 12.35, and the ping further down to one, 41.26
    // to 41.3.
    EXPECT_DOUBLE_EQ(line["t"].get<double>(), 12.35);
    // An unset bot flag or position is left out of the object, whereas an unknown ping or hp stays
    // in it as null.
    EXPECT_FALSE(line.contains("bot"));
    EXPECT_EQ(line["net"]["down_bytes"], 0);
    EXPECT_EQ(line["hits"], 0);
    EXPECT_FALSE(line.contains("pos"));
    status.bytesDown = 4321;
    status.position = glm::vec2(1.234f, -5.0f);
    status.hits = 2;
    status.pingMs = 41.26f;
    status.botControlled = true;
    line = nlohmann::json::parse(StatusLine(status));
    EXPECT_DOUBLE_EQ(line["ping_ms"].get<double>(), 41.3);
    EXPECT_EQ(line["bot"], true);
    EXPECT_EQ(line["net"]["down_bytes"], 4321);
    EXPECT_EQ(line["hits"], 2);
    EXPECT_NEAR(line["pos"][0].get<double>(), 1.23, 1e-6);
    EXPECT_NEAR(line["pos"][1].get<double>(), -5.0, 1e-6);
    // A line break inside the object would split it for a reader that takes one line at a time.
    EXPECT_EQ(StatusLine(status).find('\n'), std::string::npos);
    status.hp.reset();  // no local player yet: no made-up hit points either
    EXPECT_TRUE(nlohmann::json::parse(StatusLine(status))["hp"].is_null());
    auto result = nlohmann::json::parse(ResultLine({true, 3, 1, "Ann", 2}));
    EXPECT_EQ(result["rank"], 3);
    EXPECT_EQ(result["result"], "ended");
    EXPECT_EQ(result["winner"], "Ann");
    EXPECT_EQ(result["players_alive"], 2);
    // A default result has no winner, and the line says so with null instead of an empty name.
    EXPECT_TRUE(nlohmann::json::parse(ResultLine({}))["winner"].is_null());
}

}  // namespace
}  // namespace Ruvo::Testing::Headless
