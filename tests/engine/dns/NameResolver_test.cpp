/*
 * Tests asynchronous name look-ups: Resolve starts one, a worker runs the look-up function, and
 * Poll hands the result to the callback on the caller's thread. Literals skip the look-up but
 * still wait for Poll. Time-outs are measured on the resolver's clock, so tests advance a manual
 * clock or step a runtime, while waits for real workers are bounded by real time. A shared gate
 * holds workers inside a look-up, which lets a test cancel, time out or destroy the resolver while
 * an answer is still due.
 */
#include "engine/dns/NameResolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/TestRuntime.h"

namespace Engine {
namespace {

// A look-up that blocks on its worker until the test opens the gate.
struct Gate {
    // Guards open; the two counters are atomic because the test reads them without the lock.
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::atomic<int> entered{0};
    std::atomic<int> finished{0};

    void Open() {
        // Setting the flag under the lock means a worker between its check and its sleep cannot
        // miss the wake-up. The flag stays set, so later calls of Pass go straight through.
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
    void Pass() {
        // Counted before blocking, so a test can tell that a look-up was started even while the
        // gate is shut.
        ++entered;
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return open; });
    }
};

// The returned function shares ownership of the gate, so a worker still inside the look-up keeps
// it alive after the test's own pointer is gone.
DnsLookupFunction GatedLookup(std::shared_ptr<Gate> gate, std::string address = "10.0.0.7") {
    return [gate, address](const std::string&) {
        gate->Pass();
        DnsLookupOutcome out{DnsStatus::Resolved, address, ""};
        ++gate->finished;
        return out;
    };
}

// Opens the gate when the test ends, so no worker stays blocked.
struct GateOpener {
    // Tests declare the opener before the resolver, so the resolver is destroyed first, with the
    // gate possibly still shut. A destructor that waited for a blocked worker would hang there.
    std::shared_ptr<Gate> gate;
    ~GateOpener() { gate->Open(); }
};

// Bounded waiting for the workers' real look-ups.
bool PumpUntil(NameResolver& r, const std::function<bool()>& done, double limitSeconds = 20.0) {
    // Uses real time even when the resolver has a manual clock, because the workers are real
    // threads and a manual clock stands still here.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    r.Poll();
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Wait only pauses for an answer; the Poll after it runs the callbacks that can make
        // done() true.
        r.Wait(0.05);
        r.Poll();
    }
    return true;
}

// Checks the delivery rule for each host it is given: no callback inside Resolve, then exactly
// one.
DnsResult ResolveAndWait(NameResolver& r, const std::string& host) {
    int calls = 0;
    DnsResult result;
    r.Resolve(
        host,
        [&](const DnsResult& res) {
            ++calls;
            result = res;
        });
    EXPECT_EQ(calls, 0) << "settled inside Resolve";
    EXPECT_TRUE(PumpUntil(r, [&] { return calls > 0; })) << host << " never settled";
    // One more Poll would show a result that is delivered twice.
    r.Poll();
    EXPECT_EQ(calls, 1);
    return result;
}

TEST(NameResolverTest, AnIpv4LiteralStaysAsItIsAndArrivesOnPoll) {
    auto gate = std::make_shared<Gate>();
    // The settings are the default time-out in seconds, the clock and the look-up function. The
    // gate is never opened in this test, so a literal sent to a worker would get no answer.
    NameResolver resolver(NameResolverSettings{10.0, nullptr, GatedLookup(gate)});
    int calls = 0;
    DnsResult result;
    resolver.Resolve("192.168.1.20", [&](const DnsResult& r) {
        ++calls;
        result = r;
    });
    EXPECT_EQ(calls, 0);
    // A literal counts as outstanding until Poll has delivered it, although its answer is known at
    // once.
    EXPECT_EQ(resolver.Outstanding(), 1u);
    resolver.Poll();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.status, DnsStatus::Resolved);
    EXPECT_EQ(result.address, "192.168.1.20");
    EXPECT_EQ(result.host, "192.168.1.20");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(gate->entered.load(), 0);  // no look-up
    resolver.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(resolver.Outstanding(), 0u);
}

// The literal has to bypass the look-up, since the system look-up finds no IPv4 address for "::1".
// The text comes back unchanged, zone included.
TEST(NameResolverTest, AnIpv6LiteralStaysAsItIsEvenWhenIpv4IsAskedFor) {
    auto gate = std::make_shared<Gate>();
    NameResolver resolver(NameResolverSettings{10.0, nullptr, GatedLookup(gate)});
    for (const char* literal : {"::1", "fe80::1%lo", "2001:db8::1"}) {
        DnsResult r = ResolveAndWait(resolver, literal);
        EXPECT_TRUE(r.Ok()) << literal;
        EXPECT_EQ(r.address, literal);
    }
    EXPECT_EQ(gate->entered.load(), 0);
}

TEST(NameResolverTest, LocalhostResolvesToTheIpv4Loopback) {
    NameResolver resolver;
    DnsResult r = ResolveAndWait(resolver, "localhost");
    ASSERT_TRUE(r.Ok()) << r.error;
    // Systems often map localhost to ::1 as well, but the IPv4 address is the one required.
    EXPECT_EQ(r.address, "127.0.0.1");
    EXPECT_EQ(r.host, "localhost");
}

// Calls the look-up function directly, with no worker or Poll in between.
TEST(NameResolverTest, TheSystemLookupFindsLocalhostAndNoIpv4AddressForAnIpv6Literal) {
    DnsLookupOutcome local = SystemDnsLookup("localhost");
    EXPECT_EQ(local.status, DnsStatus::Resolved);
    EXPECT_EQ(local.address, "127.0.0.1");
    DnsLookupOutcome numeric = SystemDnsLookup("::1");
    EXPECT_EQ(numeric.status, DnsStatus::NotFound) << numeric.detail;
}

TEST(NameResolverTest, AnUnknownHostIsAnErrorNamingTheHost) {
    NameResolver resolver;
    DnsResult r = ResolveAndWait(resolver, "no-such-host.invalid");
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.status, DnsStatus::NotFound);
    EXPECT_EQ(r.error, "Unable to resolve host: no-such-host.invalid");
    EXPECT_EQ(r.address, "");
    // The reserved top-level name is matched without regard to case or a final dot, and also when
    // it stands alone. The message repeats the host as the caller wrote it.
    for (const char* host : {"NO-SUCH-HOST.INVALID.", "invalid", "a.b.invalid"}) {
        DnsResult other = ResolveAndWait(resolver, host);
        EXPECT_EQ(other.status, DnsStatus::NotFound) << host;
        EXPECT_EQ(other.error, std::string("Unable to resolve host: ") + host);
    }
    // An empty host is reported through the callback like other failures, not by an exception.
    DnsResult empty = ResolveAndWait(resolver, "");
    EXPECT_EQ(empty.status, DnsStatus::NotFound);
}

// Counterpart of the test above: the last label must be exactly "invalid", so "notinvalid" does
// reach the look-up.
TEST(NameResolverTest, NotInvalidJustBecauseTheNameEndsInInvalid) {
    auto gate = std::make_shared<Gate>();
    gate->Open();
    NameResolver resolver(NameResolverSettings{10.0, nullptr, GatedLookup(gate, "10.9.9.9")});
    DnsResult r = ResolveAndWait(resolver, "notinvalid");
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.address, "10.9.9.9");
    EXPECT_EQ(gate->entered.load(), 1);
}

TEST(NameResolverTest, LookupOutcomesBecomeMessagesNamingTheHost) {
    NameResolverSettings s;
    // The detail text is used for Failed only; NotFound gets the fixed message whatever the detail
    // says.
    s.lookup = [](const std::string& host) -> DnsLookupOutcome {
        if (host == "missing.test") return {DnsStatus::NotFound, "", "Name or service not known"};
        if (host == "broken.test") return {DnsStatus::Failed, "", "Temporary failure in name resolution"};
        // This is thrown on a worker, where an uncaught exception would end the process. It has to
        // come back as Failed, with its text as the detail.
        if (host == "throws.test") throw std::runtime_error("resolver exploded");
        return {DnsStatus::Resolved, "10.1.1.1", ""};
    };
    NameResolver resolver(s);
    DnsResult missing = ResolveAndWait(resolver, "missing.test");
    EXPECT_EQ(missing.status, DnsStatus::NotFound);
    EXPECT_EQ(missing.error, "Unable to resolve host: missing.test");
    DnsResult broken = ResolveAndWait(resolver, "broken.test");
    EXPECT_EQ(broken.status, DnsStatus::Failed);
    EXPECT_EQ(broken.error, "Name lookup of broken.test failed: Temporary failure in name resolution");
    DnsResult threw = ResolveAndWait(resolver, "throws.test");
    EXPECT_EQ(threw.status, DnsStatus::Failed);
    EXPECT_EQ(threw.error, "Name lookup of throws.test failed: resolver exploded");
    DnsResult fine = ResolveAndWait(resolver, "fine.test");
    EXPECT_EQ(fine.address, "10.1.1.1");
}

TEST(NameResolverTest, AWorkersAnswerWaitsForPoll) {
    NameResolverSettings s;
    // Shared between the test and the look-up function, as the worker counts on its own thread.
    auto looked = std::make_shared<std::atomic<int>>(0);
    s.lookup = [looked](const std::string&) {
        ++*looked;
        return DnsLookupOutcome{DnsStatus::Resolved, "10.2.2.2", ""};
    };
    NameResolver resolver(s);
    int calls = 0;
    resolver.Resolve("quick.test", [&](const DnsResult&) { ++calls; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (looked->load() == 0 && std::chrono::steady_clock::now() < end) resolver.Wait(0.05);
    resolver.Wait(1.0);  // returns as soon as the answer is in the mailbox
    // The answer has arrived, but Wait runs no callbacks; only Poll does.
    EXPECT_EQ(calls, 0);
    resolver.Poll();
    EXPECT_EQ(calls, 1);
}

TEST(NameResolverTest, ALookupTimesOutOnTheResolversClockAndTheLateAnswerIsDropped) {
    auto gate = std::make_shared<Gate>();
    GateOpener opener{gate};
    ManualClock clock;
    NameResolver resolver(NameResolverSettings{10.0, &clock, GatedLookup(gate)});
    std::vector<DnsResult> results;
    // The last argument replaces the default time-out for this request alone.
    resolver.Resolve("slow.test", [&](const DnsResult& r) { results.push_back(r); }, 2.0);
    resolver.Resolve("slower.test", [&](const DnsResult& r) { results.push_back(r); });  // 10 s default

    clock.Advance(1.999);
    resolver.Poll();
    EXPECT_TRUE(results.empty());
    // The clock now reads 2.0, and a deadline that is reached exactly counts as passed. The step
    // before, at 1.999, was still in time.
    clock.Advance(0.001);
    resolver.Poll();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, DnsStatus::Timeout);
    EXPECT_EQ(results[0].host, "slow.test");
    EXPECT_EQ(results[0].error, "Timeout after 2 seconds resolving host: slow.test");

    // 2 + 8 = 10 seconds, which is the default limit of the second request.
    clock.Advance(8.0);
    resolver.Poll();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].error, "Timeout after 10 seconds resolving host: slower.test");
    EXPECT_EQ(resolver.Outstanding(), 0u);

    // The workers answer late: nothing more is delivered.
    gate->Open();
    // The manual clock does not move by itself, so the wait for the released workers is bounded by
    // real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (gate->finished.load() < 2 && std::chrono::steady_clock::now() < end) resolver.Wait(0.01);
    for (int i = 0; i < 3; ++i) resolver.Poll();
    EXPECT_EQ(results.size(), 2u);
}

TEST(NameResolverTest, WithoutAClockOfItsOwnTheRuntimesClockTimesLookupsOut) {
    auto gate = std::make_shared<Gate>();
    GateOpener opener{gate};
    Testing::TestRuntime rt;
    // With a null clock the resolver follows the runtime's, so stepping frames moves its
    // deadlines.
    NameResolver resolver(NameResolverSettings{2.0, nullptr, GatedLookup(gate)});
    resolver.AttachToFrameLoop();
    std::vector<DnsResult> results;
    resolver.Resolve("slow.test", [&](const DnsResult& r) { results.push_back(r); });
    rt.Step(1.5);
    EXPECT_TRUE(results.empty());
    // 1.5 + 0.5 reaches the limit of 2 seconds, and the same frame already delivers the time-out.
    rt.Step(0.5);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, DnsStatus::Timeout);
    resolver.DetachFromFrameLoop();
}

TEST(NameResolverTest, CancelSettlesAsCancelledOnTheNextPoll) {
    auto gate = std::make_shared<Gate>();
    GateOpener opener{gate};
    NameResolver resolver(NameResolverSettings{10.0, nullptr, GatedLookup(gate)});
    std::vector<DnsResult> results;
    DnsRequestId id = resolver.Resolve("held.test", [&](const DnsResult& r) { results.push_back(r); });
    // Cancel only marks the request and returns true once. The callback still runs, but on the
    // next Poll, so a caller may cancel without being re-entered.
    EXPECT_TRUE(resolver.Cancel(id));
    EXPECT_FALSE(resolver.Cancel(id));
    EXPECT_TRUE(results.empty());
    resolver.Poll();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, DnsStatus::Cancelled);
    EXPECT_EQ(results[0].error, "Name lookup of held.test cancelled");
    // A settled request and an unknown id both answer false, with no error.
    EXPECT_FALSE(resolver.Cancel(id));
    EXPECT_FALSE(resolver.Cancel(999));
}

TEST(NameResolverTest, DestroyingTheResolverSettlesPendingLookupsAsCancelled) {
    auto gate = std::make_shared<Gate>();
    GateOpener opener{gate};
    auto resolver = std::make_unique<NameResolver>(NameResolverSettings{10.0, nullptr, GatedLookup(gate)});
    std::vector<DnsResult> results;
    resolver->Resolve("a.test", [&](const DnsResult& r) { results.push_back(r); });
    resolver->Resolve("b.test", [&](const DnsResult& r) { results.push_back(r); });
    resolver->Resolve("127.0.0.1", [&](const DnsResult& r) { results.push_back(r); });
    // The gate is still shut, so the destructor has to settle the requests without waiting for the
    // workers. Callbacks run in the order of the Resolve calls.
    resolver.reset();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].status, DnsStatus::Cancelled);
    EXPECT_EQ(results[1].status, DnsStatus::Cancelled);
    EXPECT_EQ(results[2].status, DnsStatus::Resolved);  // it had its answer already
}

// After Shutdown the callback runs inside Resolve itself, unlike a normal request, so the caller
// must be ready for it before Resolve returns. Even localhost is refused.
TEST(NameResolverTest, ShutdownRefusesLaterLookupsAtOnce) {
    NameResolver resolver;
    resolver.Shutdown();
    EXPECT_TRUE(resolver.IsShutDown());
    int calls = 0;
    resolver.Resolve("localhost", [&](const DnsResult& r) {
        ++calls;
        EXPECT_EQ(r.status, DnsStatus::Cancelled);
    });
    EXPECT_EQ(calls, 1);
    resolver.Poll();
    EXPECT_EQ(calls, 1);
}

// The first callback deletes the resolver while Poll is still running. Poll therefore may not
// touch the object after a callback unless it knows it still exists, and the results already due
// must outlive it. The second literal keeps its answer, and the held look-up is settled as
// cancelled.
TEST(NameResolverTest, ACallbackThatDestroysTheResolverDoesNotLoseTheOthers) {
    auto gate = std::make_shared<Gate>();
    GateOpener opener{gate};
    auto resolver = std::make_unique<NameResolver>(NameResolverSettings{10.0, nullptr, GatedLookup(gate)});
    std::vector<DnsStatus> statuses;
    resolver->Resolve("10.0.0.1", [&](const DnsResult& r) {
        statuses.push_back(r.status);
        resolver.reset();
    });
    resolver->Resolve("10.0.0.2", [&](const DnsResult& r) { statuses.push_back(r.status); });
    resolver->Resolve("held.test", [&](const DnsResult& r) { statuses.push_back(r.status); });
    resolver->Poll();
    EXPECT_EQ(resolver, nullptr);
    EXPECT_EQ(statuses, (std::vector<DnsStatus>{DnsStatus::Resolved, DnsStatus::Resolved, DnsStatus::Cancelled}));
}

// An exception from one callback must neither leave Poll nor keep the next callback from running.
TEST(NameResolverTest, AThrowingCallbackIsLogged) {
    ScopedLogCapture capture;
    NameResolver resolver;
    int second = 0;
    resolver.Resolve("10.0.0.1", [](const DnsResult&) { throw std::runtime_error("callback exploded"); });
    resolver.Resolve("10.0.0.2", [&](const DnsResult&) { ++second; });
    resolver.Poll();
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "callback exploded"));
}

TEST(NameResolverTest, ANonPositiveTimeOutIsAProgrammingError) {
    NameResolver resolver;
    // The limit is checked before the request is recorded, so nothing stays outstanding after the
    // throw.
    EXPECT_THROW(resolver.Resolve("localhost", nullptr, 0.0), std::invalid_argument);
    EXPECT_THROW(NameResolver(NameResolverSettings{-1.0, nullptr, nullptr}), std::invalid_argument);
    EXPECT_EQ(resolver.Outstanding(), 0u);
}

// The promise form follows the same rule as callbacks: even a literal stays pending until Poll.
TEST(NameResolverTest, ThePromiseFormResolvesWithTheAddressAndRejectsWithTheMessage) {
    NameResolver resolver;
    Promise<std::string> local = resolver.Resolve("localhost");
    Promise<std::string> literal = resolver.Resolve("10.3.3.3");
    Promise<std::string> unknown = resolver.Resolve("no-such-host.invalid");
    std::string message;
    unknown.Catch([&](const Error& e) { message = ErrorMessage(e); });
    EXPECT_TRUE(literal.IsPending());
    ASSERT_TRUE(PumpUntil(resolver, [&] { return !local.IsPending() && !literal.IsPending() && !unknown.IsPending(); }));
    ASSERT_TRUE(local.IsResolved());
    EXPECT_EQ(local.Value(), "127.0.0.1");
    EXPECT_EQ(literal.Value(), "10.3.3.3");
    ASSERT_TRUE(unknown.IsRejected());
    EXPECT_EQ(message, "Unable to resolve host: no-such-host.invalid");
    // The rejection carries a typed exception, so callers can read the status and host without
    // parsing the message.
    const DnsException* ex = ErrorAs<DnsException>(unknown.GetError());
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->Status(), DnsStatus::NotFound);
    EXPECT_EQ(ex->Result().host, "no-such-host.invalid");
}

TEST(NameResolverTest, AnAttachedResolverDeliversDuringAFrame) {
    Testing::TestRuntime runtime;
    NameResolver resolver;
    resolver.AttachToFrameLoop();
    EXPECT_TRUE(resolver.AttachedToFrameLoop());
    int64_t frame = -1;
    std::string address;
    resolver.Resolve("10.4.4.4", [&](const DnsResult& r) {
        address = r.address;
        frame = Time::FrameCount();
    });
    EXPECT_EQ(address, "");
    runtime.Step();
    EXPECT_EQ(address, "10.4.4.4");
    // The callback saw the same frame number as the one current after the step, so delivery took
    // place within that frame.
    EXPECT_EQ(frame, Time::FrameCount());

    // Detaching stops delivery by frames but keeps the requests; a later Poll by hand still
    // settles them.
    resolver.DetachFromFrameLoop();
    int later = 0;
    resolver.Resolve("10.5.5.5", [&](const DnsResult&) { ++later; });
    runtime.StepFrames(2);
    EXPECT_EQ(later, 0);
    resolver.Poll();
    EXPECT_EQ(later, 1);
}

TEST(NameResolverTest, TheTimeOutCountsOnTheRuntimesManualClock) {
    auto gate = std::make_shared<Gate>();
    GateOpener opener{gate};
    Testing::TestRuntime runtime;
    NameResolver resolver(NameResolverSettings{1.0, &runtime.clock, GatedLookup(gate)});
    resolver.AttachToFrameLoop();
    // Starts with a value the test does not expect, so only the callback can make the last check
    // pass.
    DnsStatus status = DnsStatus::Resolved;
    int calls = 0;
    resolver.Resolve("slow.test", [&](const DnsResult& r) {
        status = r.status;
        ++calls;
    });
    // 59/60 is about 0.983 seconds, just under the limit of 1.
    runtime.StepFrames(59, 1.0 / 60.0);
    EXPECT_EQ(calls, 0);
    // Two frames rather than one, as sixty rounded sixtieths may add up to slightly less than 1;
    // 61/60 is clearly past it.
    runtime.StepFrames(2, 1.0 / 60.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, DnsStatus::Timeout);
}

}  // namespace
}  // namespace Engine
