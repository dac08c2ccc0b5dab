// The debug console the start-up opens: built once, its swipe sequence and support address from
// the release settings, the panel it opens holding the working log tools.
#include "services/debugging/DebugConsole.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/services/PlatformServicesHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "services/debugging/DebugLogViewButton.h"
#include "services/debugging/DebugPanelGestureDetector.h"
#include "services/debugging/LogCollector.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Infrastructure::Debugging;
using Ruvo::Debugging::LogCollector;

namespace {

// Runs the console the way the start-up does, through the platform hook, with release settings
// made per test and opened addresses caught in a list.
class DebugConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The detector and the collector keep static state that outlives a runtime, so what an
        // earlier test left behind is cleared first.
        DebugPanelGestureDetector::ResetForNewRuntime();
        LogCollector::ResetForNewRuntime();
        // The opener records the address and reports success, so the send button can be pressed
        // without a mail program. It captures the fixture, which is why TearDown has to take it
        // out again.
        Engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // Installing fills the StartDebugConsole hook; nothing is built until a test calls it.
        DebugConsole::Install();
    }
    void TearDown() override {
        // The hook gets an empty function rather than none, so a later start-up in the same
        // process can still call it and builds no console.
        PlatformServicesHooks::StartDebugConsole = [] {};
        Engine::Application::SetUrlOpener(nullptr);
        Bootstrap::Settings.reset();
    }
    void Release(ReleaseType type, std::vector<std::string> swipes, std::string support) {
        auto settings = std::make_shared<BootstrapSettings>();
        ReleaseSettings release;
        release.ReleaseType = type;
        release.DebugSwipeSequence = std::move(swipes);
        release.SupportEmail = std::move(support);
        settings->_availableRelease = {release};
        // The common address sits on the settings, beside the one in the release. A test that
        // passes an empty support address shows that this one takes its place.
        settings->SupportEmailAddress = "common@ruvo.invalid";
        settings->SetCurrentReleaseType(type);
        Bootstrap::Settings = settings;
    }
    static Engine::GameObject* Child(Engine::GameObject* parent, const std::string& name) {
        // Looks at direct children only, and the result is null when no name matches, so callers
        // check it before use.
        for (auto* c : parent->Children())
            if (c->Name() == name) return c;
        return nullptr;
    }
    int CanvasCount() const {
        int count = 0;
        // The console lives in the persistent scene. Each comparison adds 1 or 0, so a second
        // canvas from a repeated start would show up as a count of 2.
        for (auto* root : Engine::SceneManager::PersistentScene()->RootObjects())
            count += root->Name() == DebugConsole::CanvasName;
        return count;
    }

    Engine::Testing::TestRuntime rt;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(DebugConsoleTest, TheStartBuildsTheToolsOnceAndTheReleasesSequenceOpensThePanel) {
    Release(ReleaseType::Development, {"Up", "Left"}, "support@ruvo.invalid");
    PlatformServicesHooks::StartDebugConsole();
    PlatformServicesHooks::StartDebugConsole();  // a later start-up flow keeps the live tools
    rt.Step();
    ASSERT_EQ(CanvasCount(), 1);
    Engine::GameObject* canvas = DebugConsole::Canvas();
    Engine::GameObject* panel = Child(canvas, DebugConsole::PanelName);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());

    auto* detector = canvas->GetComponent<DebugPanelGestureDetector>();
    ASSERT_NE(detector, nullptr);
    // The swipes go straight to the detector with their times, one second apart, so no pointer
    // input is needed. Together they are exactly the release's sequence, Up then Left.
    detector->OnSwipe(SwipeDirection::Up, 10.0);
    detector->OnSwipe(SwipeDirection::Left, 11.0);
    EXPECT_TRUE(panel->ActiveSelf());

    // The collector hears the log; the viewer shows it; the send button mails it to the release's address.
    Engine::Log::Info("a tester's line");
    Engine::UI::PointerEventData click;
    auto* viewer = panel->GetComponentInChildren<Ruvo::Debugging::DebugLogViewButton>(true);
    ASSERT_NE(viewer, nullptr);
    viewer->OnPointerClick(click);
    EXPECT_TRUE(viewer->_logPanel->ActiveSelf());
    std::string last;
    // The loop keeps the text of the last active row. The newest entry comes last, so this is
    // where the line logged above must appear; inactive rows are passed over.
    for (auto* entry : viewer->_logEntryViewContainer->Children())
        if (entry->ActiveSelf()) last = entry->GetComponent<Engine::UI::Text>()->GetText();
    EXPECT_NE(last.find("a tester's line"), std::string::npos) << last;
    panel->GetComponentInChildren<Ruvo::Debugging::SendLogButton>(true)->OnPointerClick(click);
    ASSERT_EQ(opened.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the prefix. The log text that follows as the body is left unchecked.
    EXPECT_EQ(opened[0].rfind("mailto:support@ruvo.invalid?subject=Debug%20Data&body=", 0), 0u) << opened[0];
}

TEST_F(DebugConsoleTest, WithoutASequenceThePanelNeverOpensAndTheCommonAddressStandsIn) {
    Release(ReleaseType::Production, {}, "");
    PlatformServicesHooks::StartDebugConsole();
    rt.Step();
    Engine::GameObject* panel = Child(DebugConsole::Canvas(), DebugConsole::PanelName);
    auto* detector = DebugConsole::Canvas()->GetComponent<DebugPanelGestureDetector>();
    // The remainder runs through the direction values 0 to 3 twice, one second apart, so the
    // swipes cover the four directions and none of them opens the panel.
    for (int i = 0; i < 8; ++i) detector->OnSwipe(SwipeDirection(i % 4), i);
    EXPECT_FALSE(panel->ActiveSelf());
    // The panel is still inactive, so the search is told to include inactive objects.
    EXPECT_EQ(panel->GetComponentInChildren<Ruvo::Debugging::SendLogButton>(true)->_supportAddress,
              "common@ruvo.invalid");
}
