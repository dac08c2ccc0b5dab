/*
 * Checks that scheduled notifications are delivered once, in order of fire time, and that those
 * not yet due are still scheduled after the preferences are closed. Each test gets its own
 * temporary data folder and one registered channel, and collects delivered titles through the
 * Delivered event. One test passes the time to DeliverDue by hand; the other lets the frame loop
 * do the check against the test runtime's clock.
 */
#include "engine/platform/LocalNotifications.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace Engine::Platform {
namespace {

using namespace std::chrono_literals;

class LocalNotificationsTest : public ::testing::Test {
protected:
    // The preferences are static, so a store left open by an earlier test is closed before the
    // data path moves to this test's folder.
    void SetUp() override {
        PlayerPrefs::Close();
        Application::SetPersistentDataPath(_folder.Path().string());
        LocalNotifications::RegisterChannel({"default_channel", "Default Channel", "Generic notifications", 4, true, true});
        LocalNotifications::Delivered().Add([this](const LocalNotification& n) { delivered.push_back(n.title); });
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Application::SetPersistentDataPath("");
    }
    LocalNotification At(std::string title, std::chrono::system_clock::time_point t) {
        return {"default_channel", std::move(title), "text", t, "icon_small", "icon_large", "white"};
    }
    Engine::Testing::TestRuntime rt;
    std::vector<std::string> delivered;

private:
    PrefsTests::TempDir _folder;
};

TEST_F(LocalNotificationsTest, DueNotificationsAreDeliveredOnceInFireOrderAndTheRestOutliveARestart) {
    const auto now = rt.wallClock.Now();
    // Sent in reverse of their fire times. Nothing is due at 5 s, the 10 s and 20 s ones come out
    // in that order at 30 s, and 31 s must not repeat them.
    ASSERT_TRUE(LocalNotifications::Send(At("later", now + 3600s)));
    ASSERT_TRUE(LocalNotifications::Send(At("second", now + 20s)));
    ASSERT_TRUE(LocalNotifications::Send(At("first", now + 10s)));
    EXPECT_FALSE(LocalNotifications::Send({"no_such_channel", "x", "y", now}));
    LocalNotifications::DeliverDue(now + 5s);
    EXPECT_TRUE(delivered.empty());
    LocalNotifications::DeliverDue(now + 30s);
    EXPECT_EQ(delivered, (std::vector<std::string>{"first", "second"}));
    LocalNotifications::DeliverDue(now + 31s);
    EXPECT_EQ(delivered.size(), 2u);

    PlayerPrefs::Close();  // as a process end would
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    EXPECT_EQ(LocalNotifications::Scheduled()[0].title, "later");
    EXPECT_EQ(LocalNotifications::Channels().size(), 1u);
    LocalNotifications::CancelAll();
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
}

TEST_F(LocalNotificationsTest, TheFrameCheckDeliversOnTheEnginesWallClock) {
    LocalNotifications::AttachToFrameLoop();
    LocalNotifications::Send(At("due", rt.wallClock.Now() + 2s));
    // Ten frames of 0.1 s reach 1.0 s, short of the 2 s fire time. Eleven more reach 2.1 s, a
    // frame past it, so rounding in the sum cannot decide the result.
    rt.StepFrames(10, 0.1);
    EXPECT_TRUE(delivered.empty());
    rt.StepFrames(11, 0.1);
    EXPECT_EQ(delivered, std::vector<std::string>{"due"});
    // The checks above are EXPECTs, so this line is reached even when one of them fails.
    LocalNotifications::DetachFromFrameLoop();
}

}  // namespace
}  // namespace Engine::Platform
