/*
 * Checks that a TweenPromise drops its progress listeners the moment it is settled, whichever
 * route settles it. A shared_ptr captured by the listeners serves as the probe, since its use
 * count tells how many of them are still held. One test settles from outside a report, the other
 * from inside a running report that then throws.
 */
#include "foundation/pemrik/TweenPromise.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/support/TestRuntime.h"

using Pemrik::TWeener::TweenPromise;

namespace {

struct Settlement {
    const char* name;
    std::function<void(TweenPromise&)> settle;
};

// Whoever settles the promise, its listeners (and what they capture) are released at that
// moment, not at a progress report that may never come.
TEST(TweenPromiseTest, SettlingFromOutsideReleasesTheListenersAtOnce) {
    Engine::Testing::TestRuntime rt;
    const Settlement cases[] = {
        {"resolved", [](TweenPromise& t) { t.Resolve(); }},
        {"rejected",
         [](TweenPromise& t) {
             t.Reject("gone");
             t.Catch([](const Engine::Error&) {});
         }},
        {"resolved through the plain promise", [](TweenPromise& t) { t.AsPromise().Resolve(); }},
    };
    for (const Settlement& c : cases) {
        SCOPED_TRACE(c.name);
        TweenPromise tween;
        auto captured = std::make_shared<int>(0);
        tween.Update([captured](float) {});
        tween.Update([captured](float) { return true; });
        // One reference is the local variable and each of the two stored listeners holds another,
        // so 3. After settling only the local is left, so 1.
        ASSERT_EQ(captured.use_count(), 3);

        c.settle(tween);
        EXPECT_EQ(captured.use_count(), 1);
        tween.Update([captured](float) {});  // a settled promise takes no listener
        EXPECT_EQ(captured.use_count(), 1);
    }
}

TEST(TweenPromiseTest, AListenerThatSettlesThePromiseAndThrowsLeavesNoListenerBehind) {
    Engine::Testing::TestRuntime rt;
    TweenPromise tween;
    auto captured = std::make_shared<int>(0);
    tween.Update([captured](float) {});
    // The captured copy shares its state with the outer tween, so resolving it here settles both.
    // The listener is dropped even though it is still running and leaves by an exception.
    tween.Update([tween, captured](float) mutable {
        tween.Resolve();
        throw std::runtime_error("late");
    });
    EXPECT_THROW(tween.ReportUpdate(0.5f), std::runtime_error);
    EXPECT_TRUE(tween.IsResolved());
    EXPECT_EQ(captured.use_count(), 1);
}

}  // namespace
