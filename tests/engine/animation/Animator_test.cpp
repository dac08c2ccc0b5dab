/*
 * Drives an Animator through a small character controller frame by frame and checks its states,
 * parameters, clip events, behaviours and warnings. The fixture puts the Animator and an event
 * sink on one object and assigns a fresh controller before each test. Tests set parameters or call
 * Play, step frames of 0.25 s, then read the current state, the sink's event list or the global
 * log written by the state machine behaviours. The last test runs an Animator that has no
 * controller.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

// A quarter second is exact in binary and divides the clip lengths used here, so clips end exactly
// on a frame and not one frame late through rounding.
constexpr double kFrame = 0.25;

// Global because the behaviours are added by type alone, so there is no instance at hand to read
// from. SetUp clears it, or entries of an earlier test would remain.
std::vector<std::string> g_log;

struct Recorder : StateMachineBehaviour {
    std::string tag;
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override {
        g_log.push_back(tag + " enter " + s.name + " " + std::to_string(layer));
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { g_log.push_back(tag + " exit " + s.name); }
};
struct LayerRecorder : Recorder {
    LayerRecorder() { tag = "layer"; }
};
struct StateRecorder : Recorder {
    StateRecorder() { tag = "state"; }
};

// Records an event before calling react, so an event whose reaction switches the state still
// appears in the list.
struct EventSink : Component, IAnimationEventReceiver {
    std::vector<std::string> events;
    std::function<void(Animator&, const AnimationEvent&)> react;
    void OnAnimationEvent(Animator& a, const AnimationEvent& e) override {
        events.push_back(e.functionName + ":" + std::to_string(e.intParameter));
        if (react) react(a, e);
    }
};

// Idle (1 s, looping) <-> Shoot (0.5 s) on the trigger "Shoot", back by exit time; Run while
// Speed > 0.1; Dead from any state while "IsDead"; an upper-body layer.
std::shared_ptr<AnimatorController> MakeController() {
    auto c = std::make_shared<AnimatorController>("Character");
    c->AddTrigger("Shoot").AddFloat("Speed").AddBool("IsDead").AddInt("Step").AddBool("IsWeaponVisible", true);
    auto& base = c->AddLayer("Base");
    base.AddBehaviour<LayerRecorder>();
    auto& idle = base.AddState("Idle", 1.0f, true);
    idle.AddTransition("Shoot").If("Shoot");
    idle.AddTransition("Run").Greater("Speed", 0.1f);
    auto& shoot = base.AddState("Shoot", 0.5f);
    // Exit time is a fraction of the clip: 1.0 means its full 0.5 s, which is two frames.
    shoot.AddBehaviour<StateRecorder>().AddTransition("Idle").ExitTime(1.0f);
    shoot.AddEvent(0.25f, "Muzzle", 7);
    auto& run = base.AddState("Run", 0.5f, true);
    // Run is entered above 0.1 and left below it, so at exactly 0.1 neither transition holds and
    // the current state stays.
    run.AddTransition("Idle").Less("Speed", 0.1f);
    base.AddState("Dead", 2.0f);
    base.AddAnyStateTransition("Dead").If("IsDead");
    c->AddLayer("UpperBody", 0.0f).AddState("Aim", 1.0f, true);
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    Testing::TestRuntime rt;
    // Members are initialised in the order they are declared: the runtime must exist before the
    // object, and the object before its components.
    GameObject* go = GameObject::Create("model");
    Animator* animator = go->AddComponent<Animator>();
    EventSink* sink = go->AddComponent<EventSink>();
    void SetUp() override {
        g_log.clear();
        animator->SetController(MakeController());
    }
    void Step(int frames = 1) { rt.StepFrames(frames, kFrame); }
};

}  // namespace

TEST_F(AnimatorTest, TriggerPlaysAClipThatReturnsByExitTime) {
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    Step();
    animator->SetTrigger("Shoot");
    EXPECT_TRUE(animator->GetTrigger("Shoot"));
    // This frame only makes the transition; Shoot stays at time 0. The next frame brings it to
    // 0.25 s, where Muzzle is due and normalized time is 0.25 / 0.5 = 0.5, and the one after to
    // 0.5 s, its exit time.
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Shoot");
    EXPECT_FALSE(animator->GetTrigger("Shoot")) << "consumed by the transition";
    // Counts the calls to SetTrigger, so it stays at 1 after the trigger itself has been consumed.
    EXPECT_EQ(animator->TriggerCount("Shoot"), 1);
    Step();
    EXPECT_EQ(sink->events, (std::vector<std::string>{"Muzzle:7"}));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "the 0.5 s clip ended";
    EXPECT_EQ(sink->events.size(), 1u);
}

TEST_F(AnimatorTest, ATestCanEndTheCurrentClip) {
    animator->SetTrigger("Shoot");
    Step();
    ASSERT_EQ(animator->CurrentStateName(), "Shoot");
    // Moves to the clip's end without a frame step: the Muzzle event at 0.25 s is still sent, and
    // the exit-time transition is taken within the call.
    animator->EndCurrentClip();
    EXPECT_EQ(sink->events, (std::vector<std::string>{"Muzzle:7"})) << "events on the way are sent";
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ConditionsOnEveryParameterType) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        std::string expected;
    };
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("F").AddInt("I").AddBool("B").AddTrigger("T");
    auto& l = c->AddLayer("Base");
    auto& start = l.AddState("Start", 1.0f, true);
    start.AddTransition("Greater").Greater("F", 1.0f);
    start.AddTransition("Less").Less("F", -1.0f);
    // I = 3 also satisfies the NotEqual transition below, so the "int equals" case passes because
    // this one was added first.
    start.AddTransition("Equals").Equals("I", 3);
    start.AddTransition("NotEqual").NotEqual("I", 0).IfNot("B");
    start.AddTransition("Both").If("B").If("T");
    for (const char* n : {"Greater", "Less", "Equals", "NotEqual", "Both"}) l.AddState(n, 1.0f);
    const Case cases[] = {
        {"nothing set", [](Animator&) {}, "Start"},
        {"float at the threshold is not greater", [](Animator& a) { a.SetFloat("F", 1.0f); }, "Start"},
        {"float greater", [](Animator& a) { a.SetFloat("F", 1.5f); }, "Greater"},
        {"float less", [](Animator& a) { a.SetFloat("F", -2.0f); }, "Less"},
        {"int equals", [](Animator& a) { a.SetInteger("I", 3); }, "Equals"},
        {"int not equal with bool false", [](Animator& a) { a.SetInteger("I", 5); }, "NotEqual"},
        {"bool alone is not enough", [](Animator& a) { a.SetBool("B", true); }, "Start"},
        {"bool and trigger", [](Animator& a) {
             a.SetBool("B", true);
             a.SetTrigger("T");
         }, "Both"},
        {"the first transition that holds wins", [](Animator& a) {
             a.SetFloat("F", 5.0f);
             a.SetInteger("I", 3);
         }, "Greater"},
    };
    for (const auto& k : cases) {
        // A new Animator per case keeps parameter values and state apart, though all of them share
        // one controller.
        auto* a = GameObject::Create(k.name)->AddComponent<Animator>();
        a->SetController(c);
        k.set(*a);
        Step();
        EXPECT_EQ(a->CurrentStateName(), k.expected) << k.name;
    }
}

TEST_F(AnimatorTest, AnyStateTransitionsAndOneTransitionPerFrame) {
    animator->SetBool("IsDead", true);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Dead");
    // IsDead stays true, so the any-state transition keeps matching while Dead plays. Restarting
    // the state would reset its time; instead two frames give 0.5 s of 2 s, or 0.25.
    Step(2);
    EXPECT_EQ(animator->CurrentStateName(), "Dead") << "no re-entry into the state already playing";
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    // Must be cleared before leaving by Play, or the any-state transition would pull the animator
    // back to Dead.
    animator->SetBool("IsDead", false);
    animator->Play("Run");
    animator->SetFloat("Speed", 0.0f);
    // Run has no transition on Shoot, so the trigger stays pending through the first frame and is
    // consumed by Idle in the second.
    animator->SetTrigger("Shoot");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "Run -> Idle this frame";
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Shoot") << "Idle -> Shoot only the next frame";
}

TEST_F(AnimatorTest, BehavioursHearEntriesAndExitsInOrder) {
    EXPECT_TRUE(g_log.empty()) << "the default state is entered at the first update";
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"layer enter Idle 0"}));
    g_log.clear();
    // On a switch the exits come before the entries, and within each the layer's behaviour comes
    // before the state's. Idle has no behaviour of its own, so just the layer reports it.
    animator->Play("Shoot");
    EXPECT_EQ(g_log, (std::vector<std::string>{"layer exit Idle", "layer enter Shoot 0", "state enter Shoot 0"}));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.5f) << "Play switches at once";
    g_log.clear();
    Step(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"layer exit Shoot", "state exit Shoot", "layer enter Idle 0"}));
    ASSERT_NE(animator->GetBehaviour<StateRecorder>(), nullptr);
    EXPECT_EQ(animator->GetBehaviour<StateRecorder>()->tag, "state");
}

TEST_F(AnimatorTest, EventsOncePerPassAndAHandlerMaySwitchState) {
    auto c = std::make_shared<AnimatorController>();
    auto& l = c->AddLayer("Base");
    l.AddState("Loop", 0.5f, true).AddEvent(0.0f, "Start").AddEvent(0.25f, "Middle");
    l.AddState("Other", 1.0f).AddEvent(0.0f, "OtherStart").AddEvent(0.5f, "Never");
    animator->SetController(c);
    // The first advance includes both its ends, 0 and 0.25, so Start and Middle come in one frame;
    // after that one event comes per frame, at 0.5, 0.75 and 1.0.
    Step(4);  // 1 s: two passes (the event at 0 of the third pass lands on 1.0)
    EXPECT_EQ(sink->events, (std::vector<std::string>{"Start:0", "Middle:0", "Start:0", "Middle:0", "Start:0"}));
    sink->events.clear();
    // The handler calls Play while the animator is still sending events. Loop's own event at 0
    // waits for the next frame.
    sink->react = [](Animator& a, const AnimationEvent& e) {
        if (e.functionName == "OtherStart") a.Play("Loop");
    };
    animator->Play("Other");
    Step();
    EXPECT_EQ(sink->events, (std::vector<std::string>{"OtherStart:0"}));
    EXPECT_EQ(animator->CurrentStateName(), "Loop");
    Step();
    EXPECT_EQ(sink->events, (std::vector<std::string>{"OtherStart:0", "Start:0", "Middle:0"}))
        << "the new state's events start with its first advance; nothing more of the old one";
}

TEST_F(AnimatorTest, SpeedLayersAndRestartOnReenable) {
    animator->SetSpeed(2.0f);
    animator->SetTrigger("Shoot");
    Step();
    // 0.25 s at speed 2 advances Shoot by 0.5 s, its whole length.
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "at double speed the 0.5 s clip took one frame";
    EXPECT_EQ(animator->LayerCount(), 2);
    EXPECT_EQ(animator->GetLayerIndex("UpperBody"), 1);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
    animator->SetLayerWeight(1, 0.6f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.6f);
    // The controller's default is true, so setting false makes the reset visible below.
    animator->SetBool("IsWeaponVisible", false);
    animator->Play("Run");
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_TRUE(animator->GetBool("IsWeaponVisible")) << "parameters back to their defaults";
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
}

TEST_F(AnimatorTest, MisuseWarnsWithAController) {
    ScopedLogCapture log;
    animator->SetFloat("Nope", 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "parameter \"Nope\" does not exist"));
    animator->SetBool("Speed", true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is a float, not a bool"));
    EXPECT_FALSE(animator->GetBool("Speed"));
    animator->Play("Nowhere");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "state \"Nowhere\" not found"));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetLayerWeight(5, 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no layer 5"));
}

// With no controller to declare parameters, values are kept under whatever name is used, without a
// warning. Nothing consumes the trigger, so it remains set after the frame, and a name that was
// not set counts 0.
TEST(AnimatorWithoutController, KeepsWhatItIsTold) {
    Testing::TestRuntime rt;
    auto* a = GameObject::Create("door")->AddComponent<Animator>();
    ScopedLogCapture log;
    a->SetTrigger("OpenAndClose");
    a->SetTrigger("OpenAndClose");
    a->SetBool("IsOpen", true);
    a->SetFloat("Speed", 3.5f);
    a->SetInteger("Step", 2);
    a->SetLayerWeight(2, 0.5f);
    a->Play("Idle");
    rt.Step();
    EXPECT_EQ(a->TriggerCount("OpenAndClose"), 2);
    EXPECT_TRUE(a->GetTrigger("OpenAndClose"));
    EXPECT_TRUE(a->GetBool("IsOpen"));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 3.5f);
    EXPECT_EQ(a->GetInteger("Step"), 2);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 0.5f);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_EQ(a->TriggerCount("Other"), 0);
    EXPECT_EQ(log.Sink().Count(LogLevel::Warning), 0u);
}
