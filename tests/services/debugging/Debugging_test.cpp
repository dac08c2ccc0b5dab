/*
 * Exercises the debugging tools on a test runtime: a swipe detector that opens a panel, a
 * collector that keeps and mails the log, a viewer that pages through it, and helpers for the
 * debug canvas and object paths. Swipes go either straight into the detector with a time or
 * through a scripted pointer, and a registered recorder notes what the detector tells its
 * listeners. Collector and viewer share one static list of entries, so that list is reset before a
 * test fills it. Changes to the process, such as the server role and the address opener, are
 * undone after each fixture test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/utils/ListenerUtils.h"
#include "engine/camera/Screen.h"
#include "engine/core/Application.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Text.h"
#include "foundation/game/ProcessRole.h"
#include "services/debugging/DebugCanvas.h"
#include "services/debugging/DebugLogViewButton.h"
#include "services/debugging/DebugPanelGestureDetector.h"
#include "services/debugging/EngineDebugUtils.h"
#include "services/debugging/LogCollector.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Debugging;
using namespace Ruvo::Infrastructure::Debugging;
using Harlo::Quindle::Utils::ListenerUtils;

namespace {

// Notes the detector's notices in the order they come. A direction is written as its enum number,
// so Up reads "swipe 0" and Right "swipe 3".
struct SwipeRecorder : IDebugGestureDetector {
    std::vector<std::string> calls;
    void DebugActivated() override { calls.push_back("activated"); }
    void DebugSwipe(SwipeDirection d) override { calls.push_back("swipe " + std::to_string(int(d))); }
};

class DebugToolsTest : public ::testing::Test {
protected:
    // Static state from an earlier test is cleared before the recorder is registered, so its list
    // starts with this test's own notices.
    DebugToolsTest() {
        DebugPanelGestureDetector::ResetForNewRuntime();
        LogCollector::ResetForNewRuntime();
        ListenerUtils::Register(&recorder);
    }
    ~DebugToolsTest() override {
        // The listener registry was given the recorder's address, so it has to be taken out before
        // the member is destroyed.
        ListenerUtils::Unregister(&recorder);
        Engine::Application::SetUrlOpener(nullptr);
        // The server role is a setting of the whole process; left on, it would make later tests
        // run as a dedicated server.
        ProcessRole::SetDedicatedServer(false);
    }
    // Makes a detector with a given sequence and a hidden panel to open. The fields are filled
    // after the component is added and before any frame runs, and the panel is kept in the fixture
    // for the tests to look at.
    DebugPanelGestureDetector* Detector(std::vector<SwipeDirection> sequence) {
        auto* object = Engine::GameObject::Create("Detector");
        auto* d = object->AddComponent<DebugPanelGestureDetector>();
        d->_swipeSequence = std::move(sequence);
        panel = Engine::GameObject::Create("Panel");
        panel->SetActive(false);
        d->_objectToActivate = panel;
        return d;
    }
    Engine::Testing::TestRuntime rt;
    SwipeRecorder recorder;
    Engine::GameObject* panel = nullptr;
};

}  // namespace

TEST(DebugSwipeAxisTest, TravelAsScreenFractionsGivesTheDominantAxis) {
    struct Case {
        glm::vec2 travel;
        DominantAxis axis;
    };
    // A travel counts when it reaches its axis's limit, 0.3 across or 0.5 up or down, whatever its
    // sign, while the other axis stays small. With 0.6 of height, 0.2 across still gives Y but
    // 0.21 gives None. 0.29 and 0.49 just miss their limits.
    const std::vector<Case> cases = {
        {{0.3f, 0.2f}, DominantAxis::X},   {{-0.5f, 0.0f}, DominantAxis::X},  {{0.29f, 0.0f}, DominantAxis::None},
        {{0.4f, 0.3f}, DominantAxis::None}, {{0.0f, 0.5f}, DominantAxis::Y},  {{0.2f, -0.6f}, DominantAxis::Y},
        {{0.21f, 0.6f}, DominantAxis::None}, {{0.0f, 0.49f}, DominantAxis::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DebugPanelGestureDetector::AxisOf(c.travel, 0.3f, 0.5f), c.axis) << c.travel.x << "," << c.travel.y;
}

TEST_F(DebugToolsTest, TheSequenceOpensThePanelAPauseRestartsAtThatSwipeAWrongOneResets) {
    using D = SwipeDirection;
    auto* d = Detector({D::Up, D::Down, D::Left});
    auto sink = std::make_shared<Engine::CaptureLogSink>();
    Engine::Log::AddSink(sink);
    // Up and Down, one second apart, match the first two steps. The next swipe comes 4 seconds
    // after Down, which is too long a pause.
    d->OnSwipe(D::Up, 10.0);
    d->OnSwipe(D::Down, 11.0);
    d->OnSwipe(D::Up, 15.0);  // more than 3 s later: the match restarts here
    // The index is 1 and not 0, because the late Up itself counts as the first step of the new
    // attempt.
    EXPECT_EQ(d->CurrentSequenceIndex(), 1);
    d->OnSwipe(D::Right, 15.5);  // wrong: back to the start
    EXPECT_EQ(d->CurrentSequenceIndex(), 0);
    EXPECT_FALSE(panel->ActiveSelf());
    // After the reset the whole sequence has to be made again from Up; the steps matched earlier
    // are lost.
    d->OnSwipe(D::Up, 16.0);
    d->OnSwipe(D::Down, 17.0);
    d->OnSwipe(D::Left, 18.0);
    // The sink comes off before the checks, since a failing ASSERT leaves the test at once and
    // would keep it attached to the global log.
    Engine::Log::RemoveSink(sink);
    EXPECT_TRUE(panel->ActiveSelf());
    // Completing the sequence takes the index back to 0, so it can be entered again.
    EXPECT_EQ(d->CurrentSequenceIndex(), 0);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "Debug gesture sequence complete!"));
    // The activation is told after the notice of the swipe that completed it, so it is the last
    // entry, and the abandoned attempts have told none.
    ASSERT_EQ(recorder.calls.back(), "activated");
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "activated"), 1);
}

TEST_F(DebugToolsTest, AnEmptySequenceNeverOpensThePanelButSwipesAreStillTold) {
    auto* d = Detector({});
    // With an empty sequence the index equals the length from the start. That must not count as
    // complete, yet listeners still hear of the swipe.
    d->OnSwipe(SwipeDirection::Up, 1.0);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"swipe 0"});
}

TEST_F(DebugToolsTest, RealPointerSwipesAreRecognisedAndADiagonalOneKeepsTheSequence) {
    auto source = std::make_shared<Engine::ScriptedInputSource>();
    Engine::InputSystem input(source);
    // On a screen of 1000 by 1000 the travel in pixels divided by 1000 is the fraction the
    // detector judges: 400 pixels across are 0.4.
    Engine::Screen::SetResolution(1000, 1000);
    auto* d = Detector({SwipeDirection::Right, SwipeDirection::Up});
    // The press and the release need a frame each, because the detector has to see the button go
    // down at the start point before it sees it come up at the end point.
    auto swipe = [&](glm::vec2 from, glm::vec2 to) {
        source->SetMousePosition(from);
        source->SetMouseButton(0, true);
        rt.Step(0.1);
        source->SetMousePosition(to);
        source->SetMouseButton(0, false);
        rt.Step(0.1);
    };
    // The travel is 0.4 by 0.05, clearly across, and matches the first step.
    swipe({100, 500}, {500, 550});  // right
    EXPECT_EQ(d->CurrentSequenceIndex(), 1);
    swipe({100, 100}, {500, 400});  // 0.4 by 0.3: no swipe, the sequence stands
    EXPECT_EQ(d->CurrentSequenceIndex(), 1);
    swipe({500, 100}, {520, 700});  // up (screen y grows upward)
    EXPECT_TRUE(panel->ActiveSelf());
    // The diagonal swipe has left no entry: listeners hear only of recognised swipes.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"swipe 3", "swipe 0", "activated"}));
}

TEST_F(DebugToolsTest, TheCollectorKeepsTheLast200LinesAndNotItsOwnMailLine) {
    auto* object = Engine::GameObject::Create("Collector");
    object->AddComponent<LogCollector>();
    for (int i = 0; i < 201; ++i) Engine::Log::Info("line " + std::to_string(i));
    ASSERT_EQ(LogCollector::EntryCount(), 200u);
    EXPECT_EQ(LogCollector::GetLogEntries().front().message, "line 1");
    Engine::Log::Error("auth_key=abc123 broke");
    EXPECT_EQ(LogCollector::GetLogEntries().back().message, "auth_key=*** broke");  // masked as every line
    EXPECT_EQ(LogCollector::GetLogEntries().back().type, LogType::Error);

    std::string opened;
    Engine::Application::SetUrlOpener([&](const std::string& url) {
        opened = url;
        return true;
    });
    const size_t before = LogCollector::EntryCount();
    ASSERT_TRUE(LogCollector::EmailLog("help@example.com"));
    EXPECT_EQ(LogCollector::EntryCount(), before);  // the mail's own line is not collected
    const std::string prefix = "mailto:help@example.com?subject=Debug%20Data&body=";
    ASSERT_EQ(opened.rfind(prefix, 0), 0u);
    std::string body = opened.substr(prefix.size());
    // The body is Base64 with its three special characters escaped for the address. Each escape is
    // three characters long and its replacement contains none, so the inner loop ends once the
    // last one is gone.
    for (auto [from, to] : {std::pair{"%2B", "+"}, {"%2F", "/"}, {"%3D", "="}})
        for (size_t at; (at = body.find(from)) != std::string::npos;) body.replace(at, 3, to);
    const auto text = Engine::Base64::Decode(body);
    ASSERT_TRUE(text);
    // An entry is written as type, message and a last field that is empty here, parted by bars and
    // closed with a carriage return and line feed. The newest entry stands at the end.
    EXPECT_TRUE(text->ends_with("Log|line 200|\r\nError|auth_key=*** broke|\r\n")) << *text;
    // A second collector destroys its own object.
    auto* second = Engine::GameObject::Create("Collector2");
    second->AddComponent<LogCollector>();
    rt.Step();
    Engine::Log::Info("once");
    EXPECT_EQ(LogCollector::GetLogEntries().back().message, "once");
    // Two live collectors would have stored the line twice. The older error line directly before
    // it proves that it was collected once.
    EXPECT_EQ(LogCollector::GetLogEntries()[LogCollector::EntryCount() - 2].message, "auth_key=*** broke");
}

TEST_F(DebugToolsTest, TheViewerPagesTwentyEntriesAndSwipesTurnPages) {
    struct Case {
        int entries;
        int pageAsked;  // -1: the click
        int currentPage;
        int firstShown;  // -1: none
        int shown;
    };
    // With 45 entries and 20 to a page, a click opens the last page, 2, whose first entry is 40
    // and which holds 5. Page 3 lies past the end: it shows nothing and the current page stays 2.
    // An empty log stays on page 0.
    const std::vector<Case> cases = {
        {45, -1, 2, 40, 5}, {45, 1, 1, 20, 20}, {45, 3, 2, -1, 0}, {7, -1, 0, 0, 7}, {0, -1, 0, -1, 0},
    };
    for (const auto& c : cases) {
        // The entries are shared by all viewers, so without this reset a case would count those of
        // the case before it.
        LogCollector::ResetForNewRuntime();
        for (int i = 0; i < c.entries; ++i) LogCollector::Append({"m" + std::to_string(i), "", LogType::Log});
        auto* root = Engine::GameObject::Create("Viewer");
        auto* view = root->AddComponent<DebugLogViewButton>();
        view->_logPanel = Engine::GameObject::Create("LogPanel");
        view->_logPanel->SetActive(false);
        view->_logEntryViewContainer = Engine::GameObject::Create("Entries");
        view->LoadLogPage(c.pageAsked);
        EXPECT_TRUE(view->_logPanel->ActiveSelf());
        EXPECT_EQ(view->_currentLogPage, c.currentPage) << c.entries << " " << c.pageAsked;
        std::vector<std::string> texts;
        // Only active rows count as shown; inactive ones may remain in the container.
        for (auto* child : view->_logEntryViewContainer->Children())
            if (child->ActiveSelf()) texts.push_back(child->GetComponent<Engine::UI::Text>()->GetText());
        ASSERT_EQ(int(texts.size()), c.shown) << c.entries << " " << c.pageAsked;
        if (c.shown) {
            char expect[64];
            // The number before the message is the entry's place in the whole log, not on the
            // page, padded to four digits: the first row of page 2 reads 0040.
            std::snprintf(expect, sizeof expect, "%04d: m%d<br>============", c.firstShown, c.firstShown);
            EXPECT_EQ(texts[0], expect);
        }
    }
}

TEST_F(DebugToolsTest, SwipesTurnThePagesOfAShownViewerOnly) {
    for (int i = 0; i < 45; ++i) LogCollector::Append({"m", "", LogType::Log});
    auto* view = Engine::GameObject::Create("Viewer")->AddComponent<DebugLogViewButton>();
    view->_logPanel = Engine::GameObject::Create("LogPanel");
    view->_logPanel->SetActive(false);
    view->_logEntryViewContainer = Engine::GameObject::Create("Entries");
    // The panel is hidden, so the swipe must neither open it nor turn a page.
    view->DebugSwipe(SwipeDirection::Right);
    EXPECT_FALSE(view->_logPanel->ActiveSelf());
    view->LoadLogPage(-1);
    // The viewer stood on page 2, the last of the 45 entries. A swipe to the right goes back
    // towards older entries, to page 1.
    view->DebugSwipe(SwipeDirection::Right);
    EXPECT_EQ(view->_currentLogPage, 1);
    view->DebugSwipe(SwipeDirection::Up);
    EXPECT_EQ(view->_currentLogPage, 1);
    view->DebugSwipe(SwipeDirection::Left);
    // The first Left has already reached page 2; this one finds no further page and leaves it
    // there.
    view->DebugSwipe(SwipeDirection::Left);
    EXPECT_EQ(view->_currentLogPage, 2);
}

TEST(DebugLogFormatTest, ErrorsAreRedWithTheirStackWarningsYellow) {
    // The stack follows an exception after a line break, while the plain entry below drops its
    // stack "s" and gets no colour.
    EXPECT_EQ(DebugLogViewButton::FormatEntry({"boom", "at x", LogType::Exception}), "<color=red>E: boom</color><br>at x");
    EXPECT_EQ(DebugLogViewButton::FormatEntry({"careful", "", LogType::Warning}), "<color=yellow>W: careful</color>");
    EXPECT_EQ(DebugLogViewButton::FormatEntry({"plain", "s", LogType::Log}), "plain");
}

TEST_F(DebugToolsTest, TheCanvasGoesOnTheServerAndObjectPathsNameTheChain) {
    auto* root = Engine::GameObject::Create("Root");
    auto* child = Engine::GameObject::Create("Child", root);
    auto* leaf = Engine::GameObject::Create("Leaf", child);
    // The path is the scene's name, a colon, and then the names from the root down to the object,
    // joined by dots.
    EXPECT_EQ(EngineDebugUtils::GetFullObjectPath(*leaf), leaf->SceneName() + ":Root.Child.Leaf");

    ProcessRole::SetDedicatedServer(true);
    auto sink = std::make_shared<Engine::CaptureLogSink>();
    Engine::Log::AddSink(sink);
    auto* canvas = Engine::GameObject::Create("DebugCanvas");
    canvas->AddComponent<Ruvo::UI::DebugPanel::DebugCanvas>();
    // The canvas decides when it starts, so the server role has to be set before this step.
    rt.Step();
    Engine::Log::RemoveSink(sink);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Info, "Destroying DebugCanvas"));
}
