/*
 * Checks what happens when a UIEvent's listeners are changed from inside a running Invoke: a call
 * already under way keeps the listeners it started with, and the change shows from the following
 * Invoke.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/UIEvent.h"

using namespace Engine::UI;

namespace {

TEST(UIEvent, ListenersChangedDuringAnInvokeCountFromTheNext) {
    UIEvent<int> e;
    std::vector<int> heard;
    ListenerId second = 0;
    ListenerId added = 0;
    e.AddListener([&](int v) {
        heard.push_back(v);
        e.RemoveListener(second);
        if (!added) added = e.AddListener([&](int x) { heard.push_back(100 + x); });
    });
    second = e.AddListener([&](int v) { heard.push_back(10 + v); });
    e.Invoke(1);
    // The first listener has already removed the second one here, yet 11 is still heard, and the
    // newly added listener stays silent until Invoke(2).
    EXPECT_EQ(heard, (std::vector<int>{1, 11}));
    e.Invoke(2);
    EXPECT_EQ(heard, (std::vector<int>{1, 11, 2, 102}));
    EXPECT_FALSE(e.RemoveListener(second));
    EXPECT_TRUE(e.RemoveListener(added));
    EXPECT_EQ(e.ListenerCount(), 1u);
}

}  // namespace
