/*
 * Checks the small lobby widgets: the two-button popup, rarity lookups, countdown timer, swipe
 * detection, radial fill, prize items and the UI camera. Widgets are built in code and their
 * fields are wired by hand, then the tests call their methods and read the resulting texts,
 * transforms and active flags. Tests on the fixture share a test runtime, whose frames are stepped
 * explicitly, and a log sink that catches the errors widgets report. The timer format and the
 * swipe classification are static functions, so their tests are plain tables that need no runtime.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/lobby/widgets/Generic2ButtonPopup.h"
#include "meta/lobby/widgets/LobbyRuvanAssetsData.h"
#include "meta/lobby/widgets/PrizePopupListItem.h"
#include "meta/lobby/widgets/RadialFillRotationHelper.h"
#include "meta/lobby/widgets/SwipeTrigger.h"
#include "meta/lobby/widgets/TimerController.h"
#include "meta/lobby/widgets/UiCameraManager.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Lobby;

namespace {

// Gives each test a new runtime and a sink of its own, so an error found in the log was written
// during that test.
class WidgetsTest : public ::testing::Test {
protected:
    WidgetsTest() { Engine::Log::AddSink(sink); }
    // The log is global and would go on writing to this sink in later tests if it were not
    // removed.
    ~WidgetsTest() override { Engine::Log::RemoveSink(sink); }
    Engine::UI::Text* AddText(const char* name) {
        return Engine::GameObject::Create(name)->AddComponent<Engine::UI::Text>();
    }
    Engine::Testing::TestRuntime rt;
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
};

}  // namespace

TEST_F(WidgetsTest, TwoButtonPopupRemembersHowItClosedAndKeepsAnOldDescriptionForAnEmptyOne) {
    auto* object = Engine::GameObject::Create("Popup2");
    auto* popup = object->AddComponent<Generic2ButtonPopup>();
    popup->TitleText = AddText("Title");
    popup->DescriptionText = AddText("Description");
    popup->_button1Text = AddText("B1");
    popup->_button2Text = AddText("B2");
    popup->_closeButton = Engine::GameObject::Create("X");
    using C = Generic2ButtonPopup::ButtonColor;
    struct Case {
        void (Generic2ButtonPopup::*close)();
        Generic2ButtonPopup::CloseType type;
    };
    // The three ways to close the popup, each with the close type it must leave behind.
    const std::vector<Case> cases = {{&Generic2ButtonPopup::CloseButton1Callback, Generic2ButtonPopup::CloseType::Button1},
                                     {&Generic2ButtonPopup::CloseButton2Callback, Generic2ButtonPopup::CloseType::Button2},
                                     {&Generic2ButtonPopup::CloseXCallback, Generic2ButtonPopup::CloseType::ButtonX}};
    auto first = popup->Open("Q", "first text", "Yes", "No", false, C::Green, C::Red);
    // Opening leaves the close type at None; it gets a value only when one of the close callbacks
    // runs.
    EXPECT_EQ(popup->LastCloseType, Generic2ButtonPopup::CloseType::None);
    EXPECT_FALSE(popup->_closeButton->ActiveSelf());
    EXPECT_EQ(popup->_button1Text->GetText(), "Yes");
    (popup->*cases[0].close)();
    EXPECT_TRUE(first.IsResolved());
    for (const auto& c : cases) {
        // The same popup is opened again with an empty description. The text from the very first
        // Open survives all three rounds, whereas the close button follows the flag of each call.
        auto opened = popup->Open("Q2", "", "A", "B", true, C::Green, C::Red);
        EXPECT_TRUE(popup->_closeButton->ActiveSelf());
        EXPECT_EQ(popup->DescriptionText->GetText(), "first text");
        (popup->*c.close)();
        EXPECT_TRUE(opened.IsResolved());
        EXPECT_EQ(popup->LastCloseType, c.type);
        EXPECT_FALSE(popup->IsOpen());
    }
}

TEST_F(WidgetsTest, RarityLookupsOutsideTheListGiveWhiteOrNothingAndSayWhichList) {
    LobbyRuvanAssetsData data;
    // Two colours and one card, so the valid indices are 0 and 1 for colours and only 0 for cards.
    data._rarityColor = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    data._powerRewardCard = {"CardCommon"};
    EXPECT_EQ(data.GetRarityColor(1), Engine::Color(0, 1, 0, 1));
    // Index 2 is one past the end: the caller gets white, a usable colour, and the log names the
    // list that was too short.
    EXPECT_EQ(data.GetRarityColor(2), Engine::Color(1.0f));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "2 is out of _rarityColor bounds"));
    EXPECT_EQ(data.GetRarityPowerRewardCard(0), "CardCommon");
    // Lookups of cards have no neutral value to fall back on, so a negative index, or any index
    // into a list left empty as below, gives nothing.
    EXPECT_FALSE(data.GetRarityPowerRewardCard(-1));
    EXPECT_FALSE(data.GetRarityUnknownRuvanRewardCard(0));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "0 is out of _unknownRuvanRewardCardView bounds"));
}

TEST(TimerTextTest, HoursWithinTheDayAndATransparentColonOnOddSeconds) {
    struct Case {
        long long seconds;
        bool blink;
        const char* text;
    };
    // 3661 is 3600 + 60 + 1, one of each unit. With blinking on, the odd 59 makes both colons
    // transparent by tags while they stay in the text, and the even 58 leaves them plain. Negative
    // time shows as zero.
    const std::vector<Case> cases = {
        {3661, false, "01:01:01"},
        {90000, false, "01:00:00"},  // a day and an hour ahead: only the hour within the day
        {59, true, "00<alpha=#00>:<alpha=#FF>00<alpha=#00>:<alpha=#FF>59"},
        {58, true, "00:00:58"},
        {-5, false, "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimerController::Format(c.seconds, c.blink), c.text) << c.seconds;
}

TEST_F(WidgetsTest, TheTimerCountsDownOnTheWallClockAndKeepsItsLastTextAtTheEnd) {
    auto* timer = Engine::GameObject::Create("Timer")->AddComponent<TimerController>();
    timer->_timerText = AddText("T");
    // The end is an absolute time on the wall clock, here three seconds ahead, and the first text
    // is written by Initialize without waiting for a tick.
    timer->Initialize(Engine::Time::WallNow() + std::chrono::seconds(3), 1.0f, false);
    EXPECT_EQ(timer->_timerText->GetText(), "00:00:03");
    // Four frames of 0.25 s make one second, which is one tick interval. The twenty frames after
    // that add five seconds and run well past the end.
    rt.StepFrames(4, 0.25);
    EXPECT_EQ(timer->_timerText->GetText(), "00:00:02");
    rt.StepFrames(20, 0.25);  // the end passed: the tick stopped on its last text
    EXPECT_EQ(timer->_timerText->GetText(), "00:00:01");
    // Initialising again replaces the running tick.
    timer->Initialize(Engine::Time::WallNow() + std::chrono::seconds(7200), 1.0f, false);
    EXPECT_EQ(timer->_timerText->GetText(), "02:00:00");
}

TEST(SwipeClassifyTest, ShortDragsAreClicksAndEqualExtentsAreVertical) {
    // Classify compares squared lengths, so the 10 unit threshold is passed in as 100.
    const float min2 = 10.0f * 10.0f;
    struct Case {
        glm::vec2 drag;
        bool swipe;
        SwipeTrigger::SwipeDirection direction;
    };
    using D = SwipeTrigger::SwipeDirection;
    // A drag of 9.9 has a squared length of 98.01, below 100, and is a click. {20, 5} gives 425
    // and is wider than tall, so it is horizontal. At 15 by 15 neither extent is larger and the
    // vertical axis wins, with positive y meaning up.
    const std::vector<Case> cases = {
        {{9.9f, 0}, false, D::Up}, {{20, 5}, true, D::Right}, {{-20, 5}, true, D::Left},
        {{15, 15}, true, D::Up},   {{15, -15}, true, D::Down},
    };
    for (const auto& c : cases) {
        D d = D::Up;
        EXPECT_EQ(SwipeTrigger::Classify(c.drag, min2, d), c.swipe) << c.drag.x << "," << c.drag.y;
        // The direction is compared only for swipes; for a click the result in d carries no
        // meaning.
        if (c.swipe) EXPECT_EQ(d, c.direction) << c.drag.x << "," << c.drag.y;
    }
}

TEST_F(WidgetsTest, RadialFillTurnsTheImageByHalfATurnPerFullFill) {
    auto* object = Engine::GameObject::Create("Fill");
    auto* image = object->AddComponent<Engine::UI::Image>();
    auto* helper = object->AddComponent<RadialFillRotationHelper>();
    helper->_image = image;
    helper->_rotationOffset = 90.0f;
    helper->SetRotationByFill(0.5f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    // The angle is the offset less 180 degrees times the fill: 90 - 180 * 0.5 = 0.
    EXPECT_NEAR(glm::degrees(glm::angle(object->GetTransform().LocalRotation())), 0.0f, 1e-3);
    image->SetFillAmount(1.0f);
    // Without an argument the helper takes the fill from the image, so 90 - 180 * 1 = -90. The z
    // Euler angle is read here because the quaternion's angle would lose the sign.
    helper->SetRotationByFill();
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(object->GetTransform().LocalRotation()).z), -90.0f, 1e-3);
}

TEST_F(WidgetsTest, PrizeItemSelectionTogglesItsGraphicsAndSkipsAMissingOne) {
    auto* item = Engine::GameObject::Create("Prize")->AddComponent<PrizePopupListItem>();
    auto* on = Engine::GameObject::Create("On");
    auto* off = Engine::GameObject::Create("Off");
    // A null entry is reported in the log and skipped, and the other graphics are still switched.
    item->_selectedGraphics = {on, nullptr};
    item->_unselectedGraphics = {off};
    item->SetSelected(true);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "PrizePopupListItem Prize: a selection graphic is missing"));
    item->SetSelected(false);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    PrizePopupListItem* clicked = nullptr;
    // The event passes the item itself, so one listener can serve a whole list and still know
    // which item was clicked.
    item->Clicked.Add([&](PrizePopupListItem* i) { clicked = i; });
    item->OnItemButtonClicked();
    EXPECT_EQ(clicked, item);
}

TEST_F(WidgetsTest, AUiCameraOutsideItsSceneDestroysItself) {
    Engine::GameObject::Create("UiCamera")->AddComponent<UiCameraManager>();
    // The instance is checked after a step, which gives the camera the chance to find itself in
    // the wrong scene, log that and be destroyed.
    rt.Step();
    EXPECT_EQ(UiCameraManager::Instance(), nullptr);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "belongs in the scene Root. This instance was found in the "));
}
