/*
 * Pins down how promises settle, chain and report errors, without a runtime or frames.
 * Continuations run synchronously, inside Resolve or Reject or inside Then if the promise is
 * already settled, so results can be checked on the next line. Copies of a promise share one
 * state, which lets a test hand a promise to a chain or combinator and settle it afterwards. Tests
 * of unhandled rejections read the captured log once the promises have gone out of scope or Done
 * was called.
 */
#include "engine/core/Promise.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace Engine;

TEST(Promise, ContinuationOnSettledPromiseRunsAtOnce) {
    int seen = 0;
    Promise<int>::Resolved(7).Then([&](int v) { seen = v; });
    EXPECT_EQ(seen, 7);

    bool plain = false;
    Promise<void>::Resolved().Then([&] { plain = true; });
    EXPECT_TRUE(plain);

    std::string caught;
    Promise<void>::Rejected("boom").Catch([&](const Error& e) { caught = ErrorMessage(e); });
    EXPECT_EQ(caught, "boom");
}

TEST(Promise, ContinuationsRunInAttachmentOrderWhenSettled) {
    Promise<void> p;
    std::string order;
    // Both continuations hang on p itself and not on each other, so this tests attachment order
    // rather than chaining.
    p.Then([&] { order += "a"; });
    p.Then([&] { order += "b"; });
    EXPECT_EQ(order, "");
    p.Resolve();
    EXPECT_EQ(order, "ab");
}

TEST(Promise, ChainMapsValuesAndFollowsReturnedPromises) {
    Promise<int> source;
    Promise<std::string> inner;
    std::string result;
    source.Then([](int v) { return v * 2; })
        .Then([&](int v) {
            EXPECT_EQ(v, 10);
            // Returning a promise makes the next step wait for it and receive its string. The copy
            // shares its state with inner, which is settled from outside below.
            return inner;
        })
        .Then([&](const std::string& s) { result = s; });
    // 5 becomes 10 in the first step. The second step returns the pending inner, so the chain
    // stops there and result stays empty.
    source.Resolve(5);
    EXPECT_EQ(result, "");
    inner.Resolve(std::string("done"));
    EXPECT_EQ(result, "done");
}

TEST(Promise, ExceptionInContinuationRejectsChainAndSkipsLaterSteps) {
    ScopedLogCapture log;
    Promise<void> p;
    bool later = false;
    std::string caught;
    // The throw turns into a rejection that passes over the second step and ends in Catch.
    p.Then([] { throw std::runtime_error("step failed"); })
        .Then([&] { later = true; })
        .Catch([&](const Error& e) { caught = ErrorMessage(e); });
    // The exception goes into the chain and does not come back out of Resolve to the code that
    // settles the promise.
    p.Resolve();
    EXPECT_FALSE(later);
    EXPECT_EQ(caught, "step failed");
    EXPECT_FALSE(log.Contains("Unhandled"));
}

TEST(Promise, TypedRejectionIsRecoverable) {
    struct LobbyError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // make_exception_ptr keeps the concrete type, which is what lets ErrorAs find a LobbyError
    // again.
    auto p = Promise<int>::Rejected(std::make_exception_ptr(LobbyError("lobby")));
    const LobbyError* typed = nullptr;
    // typed is a bare pointer and owns nothing, so p stays in scope while it is read.
    p.Catch([&](const Error& e) { typed = ErrorAs<LobbyError>(e); });
    ASSERT_NE(typed, nullptr);
    EXPECT_STREQ(typed->what(), "lobby");
}

TEST(Promise, ThenWithRejectionHandlerRecovers) {
    int value = 0;
    // The second function takes the rejection, and its return value resolves the new promise, so
    // 42 reaches the last step as an ordinary value.
    Promise<int>::Rejected("x").Then([](int v) { return v; }, [](const Error&) { return 42; }).Then([&](int v) {
        value = v;
    });
    EXPECT_EQ(value, 42);
}

TEST(Promise, FinallyRunsOnBothOutcomes) {
    int runs = 0;
    bool resolvedAfterRejection = false;
    Promise<void>::Resolved().Finally([&] { ++runs; });
    // Finally ends the rejection here, unlike finally on JavaScript promises: the promise it
    // returns resolves, and the Then after it runs.
    Promise<void>::Rejected("x").Finally([&] { ++runs; }).Then([&] { resolvedAfterRejection = true; });
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(resolvedAfterRejection);
}

TEST(Promise, SettlingTwiceThrows) {
    Promise<void> p;
    p.Resolve();
    // A second settling is reported to the caller by a throw, whichever of the two calls is used.
    EXPECT_THROW(p.Resolve(), std::logic_error);
    EXPECT_THROW(p.Reject("late"), std::logic_error);
}

// Inputs settle in index order, so allResolves holds when no outcome is -1, and raceResolves when
// the first one is not -1.
struct CombinatorCase {
    const char* name;
    std::vector<int> outcomes;  // per input, in settle order: >=0 resolve with value, -1 reject
    bool allResolves;
    bool raceResolves;
};

class Combinators : public ::testing::TestWithParam<CombinatorCase> {};

TEST_P(Combinators, AllAndRaceWithMixedOutcomes) {
    const auto& c = GetParam();
    std::vector<Promise<int>> inputs(c.outcomes.size());
    // Both combinators attach while the inputs are still pending and see them settle one by one in
    // the loop below.
    auto all = All(inputs);
    auto race = Race(inputs);
    // Handlers that do nothing mark both results as handled, so the rows that reject leave no
    // report in the log.
    all.Catch([](const Error&) {});
    race.Catch([](const Error&) {});
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (c.outcomes[i] >= 0)
            inputs[i].Resolve(c.outcomes[i]);
        else
            inputs[i].Reject("input " + std::to_string(i));
    }
    EXPECT_EQ(all.IsResolved(), c.allResolves) << c.name;
    EXPECT_EQ(race.IsResolved(), c.raceResolves) << c.name;
    if (c.allResolves) {
        std::vector<int> expected = c.outcomes;
        EXPECT_EQ(all.Value(), expected);
    }
    if (c.raceResolves) {
        // Input 0 settles first, so its value wins the race.
        EXPECT_EQ(race.Value(), c.outcomes.front());
    }
    // A row with allResolves false must contain a -1, or the search below would run off the end of
    // the outcomes.
    if (!c.allResolves) {
        // The first rejection wins.
        size_t first = 0;
        while (c.outcomes[first] >= 0) ++first;
        // For {1, -1, -1} first is 1, so the error must read "input 1"; the later rejection of
        // input 2 changes nothing.
        EXPECT_EQ(ErrorMessage(all.GetError()), "input " + std::to_string(first));
    }
}

INSTANTIATE_TEST_SUITE_P(Promise, Combinators,
                         ::testing::Values(CombinatorCase{"all resolve", {1, 2, 3}, true, true},
                                           CombinatorCase{"first rejects", {-1, 2, 3}, false, false},
                                           CombinatorCase{"last rejects", {1, 2, -1}, false, true},
                                           CombinatorCase{"two reject", {1, -1, -1}, false, true}),
                         [](const auto& info) {
                             // Test names allow letters, digits and underscores, so "all resolve"
                             // becomes "all_resolve".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(Promise, AllOfNothingResolvesAndRaceOfNothingRejects) {
    EXPECT_TRUE(All(std::vector<Promise<int>>{}).IsResolved());
    EXPECT_TRUE(All(std::vector<Promise<void>>{}).IsResolved());
    // With no inputs nothing could ever settle the race, so it rejects at once instead of staying
    // pending.
    auto race = Race(std::vector<Promise<int>>{});
    race.Catch([](const Error&) {});
    EXPECT_TRUE(race.IsRejected());
}

TEST(Promise, SequenceRunsStepsInOrderAndStopsAtFailure) {
    std::string order;
    Promise<void> gate;
    // Steps are passed as functions so that a later one does not begin early. The first runs
    // inside this call and waits on gate; the second rejects, so "3" is never appended.
    auto seq = Promise<>::Sequence({[&] {
                             order += "1";
                             return gate;
                         },
                         [&] {
                             order += "2";
                             return Promise<void>::Rejected("stop");
                         },
                         [&] {
                             order += "3";
                             return Promise<void>::Resolved();
                         }});
    EXPECT_EQ(order, "1");
    gate.Resolve();
    EXPECT_EQ(order, "12");
    ASSERT_TRUE(seq.IsRejected());
    EXPECT_EQ(ErrorMessage(seq.GetError()), "stop");
    // A handler attached after the rejection still counts, as long as the promise is alive.
    seq.Catch([](const Error&) {});
}

TEST(Promise, UnhandledRejectionIsLoggedOnceAndHandledOneIsNot) {
    ScopedLogCapture log;
    { Promise<void>::Rejected("nobody listens"); }
    EXPECT_EQ(log.Sink().CountContaining("Unhandled promise rejection: nobody listens"), 1u);

    { Promise<void>::Rejected("caught").Catch([](const Error&) {}); }
    EXPECT_FALSE(log.Contains("caught"));

    // A rejection passed down a chain is reported once, at the end that nobody handled.
    {
        Promise<int> p;
        p.Then([](int) {}).Then([] {});
        p.Reject("down the chain");
    }
    // The error passes through p and both promises made by Then, yet it must be logged once and
    // not three times.
    EXPECT_EQ(log.Sink().CountContaining("down the chain"), 1u);

    // Done reports the missing handler, and the release of the temporary promise must not add a
    // second report.
    Promise<void>::Rejected("done without handler").Done();
    EXPECT_EQ(log.Sink().CountContaining("done without handler"), 1u);
}

TEST(Promise, PendingPromiseThatNeverSettlesIsReleased) {
    // A continuation must not keep its own promise alive (LeakSanitizer checks this in CI).
    std::weak_ptr<int> tracker;
    {
        // The token stands in for the closure: once the continuation that captured it is
        // destroyed, its last owner is gone and tracker expires.
        auto token = std::make_shared<int>(1);
        tracker = token;
        Promise<void> p;
        p.Then([token] {});
    }
    EXPECT_TRUE(tracker.expired());
}

TEST(Promise, ObservingDoesNotHandleARejection) {
    ScopedLogCapture log;
    bool seen = false;
    {
        Promise<void> p;
        // Observe sees the outcome without taking responsibility for it, so the report still
        // appears, unlike after Catch.
        p.Observe([&](const Promise<void>& settled) { seen = settled.IsRejected(); });
        p.Reject("only watched");
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(log.Sink().CountContaining("Unhandled promise rejection: only watched"), 1u);
}
