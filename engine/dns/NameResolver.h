#pragma once
// Name resolution: a host name to its first IPv4 address, looked up off the main thread.
//
// Each look-up runs the blocking system call (getaddrinfo) on a worker thread of its own; the
// result waits in a mailbox until Poll() delivers it, so every callback and promise settles on
// the thread that polls (the main thread). AttachToFrameLoop() makes the frame loop call Poll()
// once per frame in LoopPhase::Poll. A look-up that has not answered within its time-out (read
// from the runtime's clock unless the resolver is given one) settles as Timeout at the next Poll(); the
// worker's late answer is then dropped (getaddrinfo cannot be interrupted, so the worker runs
// on by itself until the system gives up).
//
// Every request settles exactly once, never inside the call that starts it, except after
// Shutdown() (settles at once as Cancelled). Requests still pending when the resolver shuts
// down or is destroyed settle as Cancelled.
//
// Without a lookup: an IPv4 or IPv6 literal resolves to itself unchanged; an empty name, and
// names in the special-use domain "invalid" (RFC 6761: "no-such-host.invalid"), are not found.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Promise.h"

namespace Engine {

using DnsRequestId = std::uint64_t;

enum class DnsStatus {
    Resolved,   // `address` holds the first IPv4 address found (or the literal asked for)
    NotFound,   // the name has no IPv4 address
    Failed,     // the look-up itself failed (no name server answered, ...)
    Timeout,    // no answer within the time-out
    Cancelled,  // Cancel(), Shutdown() or the resolver's destruction
};

const char* DnsStatusName(DnsStatus status);

struct DnsResult {
    DnsRequestId id = 0;
    std::string host;
    DnsStatus status = DnsStatus::Failed;
    // The address as text ("127.0.0.1"; an IPv6 literal asked for stays as it is); empty
    // unless Resolved.
    std::string address;
    // "" when Resolved. Otherwise a message naming the host:
    //   NotFound:  "Unable to resolve host: <host>"
    //   Failed:    "Name lookup of <host> failed: <system's reason>"
    //   Timeout:   "Timeout after <n> seconds resolving host: <host>"
    //   Cancelled: "Name lookup of <host> cancelled"
    std::string error;

    bool Ok() const { return status == DnsStatus::Resolved; }
};

// The rejection of the promise form. what() is the result's error.
class DnsException : public std::runtime_error {
public:
    explicit DnsException(DnsResult result) : std::runtime_error(result.error), _result(std::move(result)) {}
    const DnsResult& Result() const { return _result; }
    DnsStatus Status() const { return _result.status; }

private:
    DnsResult _result;
};

// What a blocking look-up found. `detail` is the system's reason for a Failed look-up.
struct DnsLookupOutcome {
    DnsStatus status = DnsStatus::Failed;
    std::string address;
    std::string detail;
};

// A blocking look-up, run on a worker thread. It must not touch state owned by the main
// thread: it may outlive the resolver (capture by value or shared pointer).
using DnsLookupFunction = std::function<DnsLookupOutcome(const std::string& host)>;

// The system's look-up: getaddrinfo for IPv4 (match networking runs over IPv4), first answer.
DnsLookupOutcome SystemDnsLookup(const std::string& host);

struct NameResolverSettings {
    double timeoutSeconds = 10.0;
    // The clock that times look-ups out; null: the runtime's clock (Time::Clock(), read at
    // each use, so a test's clock drives it). Must outlive the resolver.
    const IClock* clock = nullptr;
    // Empty: SystemDnsLookup.
    DnsLookupFunction lookup;
};

using DnsCallback = std::function<void(const DnsResult&)>;

class NameResolver {
public:
    explicit NameResolver(NameResolverSettings settings = {});
    // Shuts down (pending look-ups settle as Cancelled inside the destructor).
    ~NameResolver();
    NameResolver(const NameResolver&) = delete;
    NameResolver& operator=(const NameResolver&) = delete;

    // Starts a look-up; `onDone` runs exactly once from a later Poll(). `timeoutSeconds`
    // overrides the resolver's time-out; a non-positive one throws std::invalid_argument.
    DnsRequestId Resolve(const std::string& host, DnsCallback onDone, std::optional<double> timeoutSeconds = {});
    // The promise form: resolves with the address; rejects with a DnsException.
    Promise<std::string> Resolve(const std::string& host, std::optional<double> timeoutSeconds = {});

    // Settles a pending look-up as Cancelled at the next Poll(). False when it is not pending.
    bool Cancel(DnsRequestId id);

    // Delivers finished look-ups and times out overdue ones. Returns the number settled.
    size_t Poll();
    // Blocks until a worker has an answer, at most `maxSeconds` (returns at once when nothing
    // is outstanding or something is ready). For tests and tools; the game never calls it.
    void Wait(double maxSeconds);

    // Look-ups started and not yet settled.
    size_t Outstanding() const { return _pending.size(); }

    // Polls from the frame loop (LoopPhase::Poll, hook "dns"). Attach once the Runtime exists.
    void AttachToFrameLoop();
    void DetachFromFrameLoop();
    bool AttachedToFrameLoop() const { return _hook.has_value(); }

    // Settles every pending look-up (a finished one with its answer, the rest as Cancelled),
    // then refuses new work. Idempotent.
    void Shutdown();
    bool IsShutDown() const { return _shutdown; }

    // The mailbox the workers post to (shared with them, so it outlives the resolver).
    struct Mailbox {
        std::mutex mutex;
        std::condition_variable ready;
        std::vector<std::pair<DnsRequestId, DnsLookupOutcome>> done;
    };

private:
    struct Pending {
        std::string host;
        DnsCallback callback;
        double deadline = 0.0;
        double timeoutSeconds = 0.0;
        std::optional<DnsLookupOutcome> outcome;
    };

    void CollectMailbox();
    size_t DeliverReady();
    DnsResult MakeResult(DnsRequestId id, const Pending& p) const;
    static void Invoke(const DnsCallback& callback, const DnsResult& result);
    double Now() const;

    NameResolverSettings _settings;
    std::shared_ptr<Mailbox> _mailbox = std::make_shared<Mailbox>();
    DnsRequestId _nextId = 1;
    std::map<DnsRequestId, Pending> _pending;
    std::optional<HookId> _hook;
    bool _shutdown = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Engine
