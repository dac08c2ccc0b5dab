/*
 * Checks how Signal registers, removes and calls its callbacks. Send runs them in the order of
 * registration, the id from Register is what Unregister takes, and an exception from a callback
 * leaves through Send to the caller.
 */
#include "foundation/game/Signal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(SignalTest, CallbackThatUnregistersItselfIsStillCalledInThatSend) {
    Signal<> signal;
    std::vector<std::string> calls;
    // Captured by reference, because the id is known only after Register returns and is read
    // during Send.
    Ruvo::Infrastructure::CallbackId self = 0;
    self = signal.Register([&] {
        calls.push_back("self");
        signal.Unregister(self);
    });
    signal.Register([&] { calls.push_back("after"); });
    signal.Send();
    signal.Send();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "after", "after"}));
}

TEST(SignalTest, RegisteringTwiceAndUnregisteringOnceLeavesOne) {
    Signal<int> signal;
    std::vector<int> got;
    auto callback = [&](const int& v) { got.push_back(v); };
    signal.Register(callback);
    // The same callable gets a second id of its own, so 1 arrives twice and removing one id leaves
    // the other.
    const auto second = signal.Register(callback);
    signal.Send(1);
    signal.Unregister(second);
    signal.Unregister(second);  // unknown by now: nothing happens
    signal.Send(2);
    EXPECT_EQ(got, (std::vector<int>{1, 1, 2}));
}

TEST(SignalTest, FailureStopsTheSendAndReachesTheSender) {
    Signal<std::string> signal;
    std::vector<std::string> got;
    signal.Register([&](const std::string& s) { got.push_back("first " + s); });
    signal.Register([](const std::string&) { throw std::runtime_error("listener broke"); });
    signal.Register([&](const std::string& s) { got.push_back("third " + s); });
    EXPECT_THROW(signal.Send("x"), std::runtime_error);
    // The third callback is not reached.
    EXPECT_EQ(got, std::vector<std::string>{"first x"});
    Signal<> empty;
    EXPECT_NO_THROW(empty.Send());
}

}  // namespace
