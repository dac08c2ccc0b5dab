/*
 * Scripts fingers on the fixture's `source` and checks which control the touch manager gives each
 * one to. Most cases register controls, queue touch changes, run Frame() and then read the result
 * from both sides: the control's own touch id and counters, and the manager's OwnerOf(). The
 * started and ended events are checked apart from ownership, since they are raised even when no
 * control takes the finger. The last cases cover what clears ownership without a finger lifting:
 * disabling, destroying and the manual reset.
 */
#include "match/client/input/UserTouchManager.h"

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "match/client/input/TouchableEntity.h"
#include "tests/match/client/input/InputFixture.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match::Testing {
namespace {

// A control that takes every touch it is offered (or none) and records what happens to it.
class Control : public TouchableEntity {
public:
    bool accepts = true;
    std::vector<int> offered;
    int removals = 0;
    bool OfferTocuhForAssignment(const TouchInfo& touch) override {
        // Recorded before the answer is given, so a refused offer leaves its id here too.
        offered.push_back(touch.TouchId);
        // Accepting is not enough to own the touch: AssignTouch makes the claim and returns false
        // when another entity holds the id. With `accepts` off it is not called at all.
        return accepts && AssignTouch(touch.TouchId);
    }
    void Hide() override {}
    void Show() override {}
    void OnRemoveTouch() override { ++removals; }
};

class UserTouchManagerTest : public InputFixture {
protected:
    // The game object owns the control, so the returned pointer is valid only while that object
    // lives.
    Control* AddControl(const char* name, int priority) {
        auto* control = Engine::GameObject::Create(name)->AddComponent<Control>();
        control->SetInteractionPriority(priority);
        return control;
    }
    // Records from this call on. Call it before the touches whose events matter, or after those
    // that should stay out of the list.
    void ListenToEvents() {
        UserTouchManager::OnTouchStarted().Add([this] { events.push_back("started"); });
        UserTouchManager::OnTouchEnded().Add([this] { events.push_back("ended"); });
    }
    std::vector<std::string> events;
};

TEST_F(UserTouchManagerTest, TwoFingersInOneFrameTakeTwoControlsInTouchOrder) {
    // The lower priority is registered first, so registration order alone would give finger 3 to
    // the wrong control.
    Control* low = AddControl("Low", 1);
    Control* high = AddControl("High", 2);
    source->TouchDown(3, {100, 100});
    source->TouchDown(4, {900, 100});
    Frame();
    EXPECT_EQ(high->TouchId(), 3);
    EXPECT_EQ(low->TouchId(), 4);
    // The control that took the first finger is not offered the second.
    EXPECT_EQ(high->offered, std::vector<int>{3});
    EXPECT_EQ(UserTouchManager::OwnerOf(3), high);
    EXPECT_EQ(UserTouchManager::OwnerOf(4), low);
}

TEST_F(UserTouchManagerTest, EqualPrioritiesAreOfferedInRegistrationOrder) {
    Control* first = AddControl("First", 5);
    Control* second = AddControl("Second", 5);
    // Registered last but offered first because 9 beats 5. It declines, and the touch falls
    // through to the two equal controls, where the earlier one wins.
    Control* top = AddControl("Top", 9);
    top->accepts = false;
    source->TouchDown(1, {10, 10});
    Frame();
    EXPECT_EQ(first->TouchId(), 1);
    EXPECT_EQ(second->TouchId(), TouchableEntity::NO_TOUCH_ID);
    EXPECT_EQ(top->offered, std::vector<int>{1});
}

TEST_F(UserTouchManagerTest, ATouchNobodyTakesIsNeverOfferedAgain) {
    Control* control = AddControl("Control", 1);
    control->accepts = false;
    source->TouchDown(1, {10, 10});
    Frame();
    // The control would now say yes, so only the manager's memory of the refused touch keeps it
    // unowned. An offer in one of the three frames below would add another 1 to `offered`.
    control->accepts = true;
    for (float x : {20.0f, 30.0f, 40.0f}) {
        source->TouchMove(1, {x, 10});
        Frame();
    }
    EXPECT_EQ(control->offered, std::vector<int>{1});
    EXPECT_EQ(control->TouchId(), TouchableEntity::NO_TOUCH_ID);
}

TEST_F(UserTouchManagerTest, ATouchOnAButtonGoesToNoControlButStillStarts) {
    Control* control = AddControl("Control", 1);
    ListenToEvents();
    Engine::GameObject* button = Engine::GameObject::Create("Button", canvasObject);
    auto* rect = Engine::UI::RectTransform::Of(*button);
    // With anchors and pivot at zero the button spans (0, 0) to (200, 200) in canvas units: the
    // press at (50, 50) is meant to hit it, the later position (600, 400) to miss it.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({200, 200});
    rect->SetAnchoredPosition({0, 0});
    button->AddComponent<Engine::UI::Image>();
    button->AddComponent<Engine::UI::Button>();
    source->TouchDown(1, {50, 50});
    Frame();
    // Sliding off the button later does not give it to the control either.
    source->TouchMove(1, {600, 400});
    Frame();
    EXPECT_TRUE(control->offered.empty());
    EXPECT_EQ(events, std::vector<std::string>{"started"});
    // Away from the button a new finger is offered.
    source->TouchDown(2, {600, 400});
    Frame();
    EXPECT_EQ(control->TouchId(), 2);
}

TEST_F(UserTouchManagerTest, AnEndAndABeginInOneFrameRaiseEndedFirst) {
    ListenToEvents();  // no control registered: the events come all the same
    source->TouchDown(1, {10, 10});
    Frame();
    source->TouchUp(1);
    source->TouchDown(2, {20, 20});
    Frame();
    // The first "started" belongs to the first frame; the other two come from the second, where
    // finger 1 lifts as finger 2 lands.
    EXPECT_EQ(events, (std::vector<std::string>{"started", "ended", "started"}));
}

TEST_F(UserTouchManagerTest, ATouchEndResolvesTheWaitingTouchEndPromise) {
    // Taken before the finger lands, to show that a touch beginning leaves the promise pending.
    auto waiting = Pemrik::Utils::PromiseUtils::OnTouchEndedPromise();
    source->TouchDown(1, {10, 10});
    Frame();
    EXPECT_TRUE(waiting.IsPending());
    source->TouchUp(1);
    Frame();
    EXPECT_TRUE(waiting.IsResolved());
}

TEST_F(UserTouchManagerTest, FingersLiftingTogetherEndOnceAndACancelEndsNothingButReleases) {
    Control* a = AddControl("A", 2);
    Control* b = AddControl("B", 1);
    source->TouchDown(1, {10, 10});
    source->TouchDown(2, {20, 20});
    Frame();
    // Subscribed only now, so the two touches going down add no "started" to the list.
    ListenToEvents();
    source->TouchUp(1);
    source->TouchUp(2);
    Frame();
    // The event is raised once for the frame, not once per finger, while each owner still gets its
    // own OnRemoveTouch.
    EXPECT_EQ(events, std::vector<std::string>{"ended"});
    EXPECT_EQ(a->removals, 1);
    EXPECT_EQ(b->removals, 1);

    events.clear();
    source->TouchDown(3, {10, 10});
    Frame();
    // Drops the "started" of finger 3, so that anything left after the cancel comes from the
    // cancel.
    events.clear();
    source->TouchCancel(3);
    Frame();
    EXPECT_TRUE(events.empty());
    // Finger 3 went to `a`, free again and of higher priority, so its count rises from 1 to 2.
    EXPECT_EQ(a->removals, 2);
    EXPECT_EQ(a->TouchId(), TouchableEntity::NO_TOUCH_ID);
}

TEST_F(UserTouchManagerTest, DisablingAHeldControlReleasesItAndEnablingDoesNotGiveTheFingerBack) {
    Control* control = AddControl("Control", 1);
    source->TouchDown(1, {10, 10});
    Frame();
    ASSERT_EQ(control->TouchId(), 1);
    // The release happens inside this call: the checks below run with no frame in between and the
    // finger still down.
    control->SetEnabled(false);
    EXPECT_EQ(control->removals, 1);
    EXPECT_EQ(control->TouchId(), TouchableEntity::NO_TOUCH_ID);
    EXPECT_EQ(UserTouchManager::OwnerOf(1), nullptr);
    control->SetEnabled(true);
    Frame();
    EXPECT_EQ(control->TouchId(), TouchableEntity::NO_TOUCH_ID);
    // Lifting the finger later releases nothing a second time.
    source->TouchUp(1);
    Frame();
    EXPECT_EQ(control->removals, 1);
}

TEST_F(UserTouchManagerTest, ADestroyedControlIsReleasedAndUnregistered) {
    Control* control = AddControl("Control", 1);
    source->TouchDown(1, {10, 10});
    Frame();
    // Takes effect at once and leaves `control` dangling, so the checks below ask the manager
    // only.
    Engine::DestroyImmediate(&control->GetGameObject());
    EXPECT_EQ(UserTouchManager::OwnerOf(1), nullptr);
    EXPECT_TRUE(UserTouchManager::Entities().empty());
}

TEST_F(UserTouchManagerTest, AnEntityRefusedATouchKeepsNoneAndTakesTheNextOne) {
    Engine::ScopedLogCapture logs;
    Control* owner = AddControl("Owner", 2);
    Control* other = AddControl("Other", 1);
    source->TouchDown(1, {10, 10});
    Frame();
    ASSERT_EQ(owner->TouchId(), 1);
    // Claims the id directly, without waiting for an offer, to reach the conflict that the
    // manager's one-owner rule refuses.
    EXPECT_FALSE(other->AssignTouch(1));
    EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error,
                                         "Touch id 1 is already in use for Owner. Cannot assign touch to Other"));
    EXPECT_EQ(other->TouchId(), TouchableEntity::NO_TOUCH_ID);
    EXPECT_EQ(UserTouchManager::OwnerOf(1), owner);
    // The refusal must leave `other` free. `owner` still holds finger 1, so finger 2 passes it by
    // despite its higher priority.
    source->TouchDown(2, {20, 20});
    Frame();
    EXPECT_EQ(other->TouchId(), 2);
}

TEST_F(UserTouchManagerTest, TheResetEmptiesTheRegistryWithoutTellingOwners) {
    Control* control = AddControl("Control", 1);
    source->TouchDown(1, {10, 10});
    Frame();
    UserTouchManager::DoManualReset();
    EXPECT_TRUE(UserTouchManager::Entities().empty());
    EXPECT_EQ(UserTouchManager::OwnerOf(1), nullptr);
    // Unlike disabling a control, the reset does not call OnRemoveTouch, so code that relies on
    // that callback hears nothing.
    EXPECT_EQ(control->removals, 0);
}

TEST_F(UserTouchManagerTest, ASecondInstanceIsDestroyed) {
    Engine::ScopedLogCapture logs;
    auto* second = Engine::GameObject::Create("Second")->AddComponent<UserTouchManager>();
    Frame();
    // Compared by address only; `second` must not be dereferenced after the frame.
    EXPECT_NE(UserTouchManager::Instance(), second);
    EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Info, "UserTouchManager already instantiated"));
}

}  // namespace
}  // namespace Ruvo::Match::Testing
