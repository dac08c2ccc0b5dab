/*
 * Checks how a callback list handles listeners that throw, listeners that change the list while it
 * runs, and lists raised through an owner type. Listeners append to a local vector, so each test
 * can compare the exact calls and their order.
 */
#include "engine/core/CallbackList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// The one exception policy of observer lists: Invoke lets a failure reach the raiser and
// stops there; InvokeGuarded logs it and goes on.
TEST(CallbackListTest, InvokePropagatesAndInvokeGuardedLogsAndGoesOn) {
    CallbackList<int> list;
    std::vector<std::string> calls;
    list.Add([&](int v) { calls.push_back("first " + std::to_string(v)); });
    list.Add([](int) { throw std::runtime_error("listener broke"); });
    list.Add([&](int v) { calls.push_back("third " + std::to_string(v)); });

    EXPECT_THROW(list.Invoke(1), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));

    calls.clear();
    ScopedLogCapture log;
    EXPECT_NO_THROW(list.InvokeGuarded("Lobby: OnChanged", 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "third 2"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Lobby: OnChanged: listener broke"));
}

TEST(CallbackListTest, AnInvocationRunsOnTheListAsItWasWhenItBegan) {
    CallbackList<> list;
    std::vector<std::string> calls;
    // The ids are declared ahead because the callback captures them by reference; they get their
    // values when Add returns, before the first Invoke.
    CallbackId self = 0;
    CallbackId later = 0;
    self = list.Add([&] {
        calls.push_back("self");
        // The callback goes on using its captures after removing itself, so Invoke has to keep the
        // running callable alive until it returns.
        list.Remove(self);
        list.Remove(later);  // removed meanwhile: still called this time
        list.Add([&] { calls.push_back("added"); });
    });
    later = list.Add([&] { calls.push_back("later"); });
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "later"}));
    calls.clear();
    list.Invoke();
    // The first run removed both original callbacks and added one, so just the new one is left for
    // the second run.
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
    EXPECT_FALSE(list.Remove(self));
    EXPECT_FALSE(list.Contains(later));
    EXPECT_EQ(list.Count(), 1u);
}

// Invoke is called from inside the type that the list names as its first template argument, while
// the test itself calls Add, Remove and Count.
struct Owner {
    static void Raise(OwnedCallbackList<Owner, int>& list, int v) { list.Invoke(v); }
};

TEST(CallbackListTest, AnOwnedListIsRaisedByItsOwner) {
    OwnedCallbackList<Owner, int> list;
    int got = 0;
    const CallbackId id = list.Add([&](int v) { got = v; });
    Owner::Raise(list, 7);
    EXPECT_EQ(got, 7);
    EXPECT_TRUE(list.Remove(id));
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
}  // namespace Engine
