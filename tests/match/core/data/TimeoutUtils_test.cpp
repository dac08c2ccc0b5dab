// The watchdog that resets the application when a condition does not hold in time.
#include <gtest/gtest.h>

#include "match/core/data/TimeoutUtils.h"
#include "shell/reset/AppResetManager.h"
#include "tests/match/core/ClientRoadFixture.h"

using Ruvo::Helpers::AppResetManager;
using Ruvo::Infrastructure::Utils::TimeoutUtils;

namespace {

// These tests run the watchdog on a manual clock, in half-second steps around its 20 second limit.
// A condition that holds resolves the promise; one that stays false rejects it and requests an
// application reset, with a popup when asked for.
class TimeoutUtilsTest : public Ruvo::Testing::ClientRoadFixture {};

}  // namespace

TEST_F(TimeoutUtilsTest, AConditionThatHoldsResolvesAtOnceAndNeverResets) {
    MakePopup();
    auto p = TimeoutUtils::RestartUnless([] { return true; }, 20.0f, true, "Timeout waiting for loading screen");
    EXPECT_TRUE(p.IsResolved());
    Advance(25.0, 0.5);
    EXPECT_FALSE(AppResetManager::ResetRequested());
    EXPECT_FALSE(PopupOpen());
}

TEST_F(TimeoutUtilsTest, AConditionLateByATimeoutResetsWithOrWithoutThePopup) {
    for (bool popupFirst : {true, false}) {
        SCOPED_TRACE(popupFirst);
        bool holds = false;
        auto p = TimeoutUtils::RestartUnless([&] { return holds; }, 20.0f, popupFirst, "Timeout waiting for loading screen");
        // Made after the watchdog has started, so the popup has to be looked up when time runs
        // out, not when the call is made.
        if (popupFirst) MakePopup();
        // 19.5 seconds is still inside the limit; the next second brings the total to 20.5, past
        // it.
        Advance(19.5, 0.5);
        EXPECT_TRUE(p.IsPending());
        Advance(1.0, 0.5);
        ASSERT_TRUE(p.IsRejected());
        EXPECT_EQ(Engine::ErrorMessage(p.GetError()), "Timeout: Restart unless ???");
        EXPECT_TRUE(AppResetManager::ResetRequested());
        EXPECT_EQ(PopupOpen(), popupFirst);
        if (popupFirst) {
            EXPECT_EQ(PopupTitle(), "Timeout");
            EXPECT_EQ(PopupText(), "Timeout waiting for loading screen");
        }
        holds = true;  // too late: nothing changes
        rt.Step();
        EXPECT_TRUE(p.IsRejected());
        // Clears the request and the popup, or the second pass would see those of the first.
        AppResetManager::ResetProcessState();
        if (popup) popup->CloseManually();
    }
}
