/*
 * Checks how events are raised through SafeInvoke for plain handler lists, sender-and-arguments
 * handlers, functions with a result and callback lists. Handlers are called in order, and one that
 * throws is logged without stopping the rest. Results come back through an output parameter, and
 * the return value tells whether there was a handler at all.
 */
#include "foundation/pemrik/SafeInvoker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

using namespace Pemrik::Extensions;

namespace {

// The exception's text ends up in the log as a warning, the only trace the raiser gets of the
// failure.
TEST(SafeInvokerTest, AThrowingHandlerStopsNeitherTheOthersNorReachesTheRaiser) {
    Engine::ScopedLogCapture log;
    std::vector<std::string> calls;
    std::vector<std::function<void(int)>> event = {
        [&](int v) { calls.push_back("first " + std::to_string(v)); },
        [&](int) { throw std::runtime_error("second broke"); },
        [&](int v) { calls.push_back("third " + std::to_string(v)); },
    };
    EXPECT_NO_THROW(SafeInvoker::SafeInvoke(event, 3));
    EXPECT_EQ(calls, (std::vector<std::string>{"first 3", "third 3"}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "second broke"));
}

// Leaving out the sender passes a null pointer, and leaving out a value passes that type's
// default, such as 0 for int. An event without handlers is accepted and does nothing.
TEST(SafeInvokerTest, MissingArgumentsAreDefaults) {
    const int sender = 0;
    std::vector<std::string> calls;
    std::vector<EventHandler> plain = {[&](const void* s, const EventArgs&) { calls.push_back(s ? "sender" : "none"); }};
    std::vector<TypedEventHandler<int>> typed = {
        [&](const void*, const int& e) { calls.push_back("typed " + std::to_string(e)); }};
    std::vector<std::function<void(int, std::string)>> pair = {
        [&](int a, std::string b) { calls.push_back(std::to_string(a) + "/" + b); }};
    SafeInvoker::SafeInvoke(plain, &sender);
    SafeInvoker::SafeInvoke(plain);
    SafeInvoker::SafeInvoke(typed, &sender, 9);
    SafeInvoker::SafeInvoke(typed, &sender);
    SafeInvoker::SafeInvoke(pair, 1);
    SafeInvoker::SafeInvoke(pair);
    SafeInvoker::SafeInvoke(std::vector<std::function<void()>>{});
    EXPECT_EQ(calls, (std::vector<std::string>{"sender", "none", "typed 9", "typed 0", "1/", "0/"}));
}

// The first handler alone decides the value. If it throws, the result is the default 0 and not the
// 2 of the next handler, yet the call still returns true because handlers exist.
TEST(SafeInvokerTest, FunctionEventsKeepTheFirstResult) {
    struct Case {
        const char* name;
        std::vector<std::function<int()>> event;
        bool expectedAny;
        int expectedValue;
    };
    const std::vector<Case> cases = {
        {"two handlers", {[] { return 1; }, [] { return 2; }}, true, 1},
        {"none", {}, false, 0},
        {"first throws", {[]() -> int { throw std::runtime_error("no"); }, [] { return 2; }}, true, 0},
    };
    Engine::ScopedLogCapture quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1 so that a 0 written by the call can be told from a variable left untouched.
        int retVal = -1;
        EXPECT_EQ(SafeInvoker::SafeInvoke(c.event, retVal), c.expectedAny);
        EXPECT_EQ(retVal, c.expectedValue);
    }
    std::vector<std::function<std::string(int)>> withArg = {[](int v) { return std::to_string(v * 2); }};
    std::string text;
    EXPECT_TRUE(SafeInvoker::SafeInvoke(withArg, 21, text));
    EXPECT_EQ(text, "42");
}

TEST(SafeInvokerTest, PropertyChangedHandlersShareOneArgumentObject) {
    // The addresses are only compared later, never followed, since the argument object need not
    // outlive the call.
    std::vector<const PropertyChangedEventArgs*> seen;
    std::vector<PropertyChangedEventHandler> event(2, [&](const void*, const PropertyChangedEventArgs& e) {
        EXPECT_EQ(e.PropertyName, "Gold");
        seen.push_back(&e);
    });
    SafeInvoker::SafeInvoke(event, nullptr, "Gold");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
}

// The first handler removes the second and adds another during the call. The second still runs and
// the added one does not, because the set of handlers is fixed when the call starts.
TEST(SafeInvokerTest, CallbackListHandlersChangingTheListDuringTheCallSeeASnapshot) {
    Ruvo::Infrastructure::CallbackList<int> event;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference, and filled in before the
    // event is raised.
    Ruvo::Infrastructure::CallbackId second = 0;
    event.Add([&](int) {
        calls.push_back("first");
        event.Remove(second);
        event.Add([&](int) { calls.push_back("added"); });
    });
    second = event.Add([&](int) { calls.push_back("second"); });
    SafeInvoker::SafeInvoke(event, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
