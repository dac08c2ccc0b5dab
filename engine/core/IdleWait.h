#pragma once
// The wait between frames that wakes early for I/O. I/O modules (sockets, HTTP, match
// networking) register a wait source that names the descriptors they read from and, when they
// have a deadline of their own, how soon they want to be polled. IdlePacer::WaitUntil blocks
// until a frame is due; whenever a watched descriptor becomes ready (or a source's wake time
// comes first) it runs the frame loop's I/O poll hooks at once (FrameLoop::RunIoPoll) and waits
// again. Replies are so handled as they arrive instead of a frame later; the frames themselves
// (game time, fixed steps, updates, routines) keep their pace.
#include <poll.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"

namespace Engine {

// What the sources ask to be woken for.
class WaitTargets {
public:
    static constexpr double Never = std::numeric_limits<double>::infinity();
    // Wake when `fd` reports one of `events` (POLLIN, POLLOUT...). Negative descriptors are ignored.
    void Watch(int fd, short events = POLLIN);
    // Wake at the latest `seconds` from now (clamped to 0 and above).
    void WakeWithin(double seconds);

    std::vector<pollfd>& Descriptors() { return _fds; }
    double WakeWithinSeconds() const { return _wakeWithin; }
    void Clear();

private:
    std::vector<pollfd> _fds;
    double _wakeWithin = Never;
};

// Blocks until a descriptor is ready or the time-out passed; answers how many are ready (0 on
// time-out). The system one is poll(2); tests inject one that steps a manual clock.
class IReadinessWaiter {
public:
    virtual ~IReadinessWaiter() = default;
    virtual int Wait(std::vector<pollfd>& fds, double timeoutSeconds) = 0;
};

class SystemReadinessWaiter final : public IReadinessWaiter {
public:
    int Wait(std::vector<pollfd>& fds, double timeoutSeconds) override;
};

class IdleWait {
public:
    // `collect` adds the source's descriptors and wake time; it is called before every wait.
    static HookId AddSource(std::string name, std::function<void(WaitTargets&)> collect);
    static void RemoveSource(HookId id);
    // Every source's targets (a source that throws is logged and skipped).
    static void Collect(WaitTargets& targets);
    static size_t SourceCount();
    // Forgets every source (the runtime does this when it starts and ends).
    static void Reset();
};

class IdlePacer {
public:
    // The wakes one wait may take for I/O before it sleeps out the rest: a descriptor that
    // stays ready without being read cannot make the wait spin.
    static constexpr int MaxWakesPerWait = 64;
    // The shortest wait a source's wake time asks for: a source that keeps asking for "now"
    // cannot make it spin either.
    static constexpr double MinimumWakeSeconds = 0.0005;

    // `waiter` null: the system's poll(2).
    explicit IdlePacer(const IClock& clock, IReadinessWaiter* waiter = nullptr);

    // Waits until `deadline` (seconds on the clock), running the I/O poll hooks whenever the
    // sources' I/O is ready before then. Answers how many times it ran them.
    int WaitUntil(double deadline);

private:
    const IClock& _clock;
    SystemReadinessWaiter _system;
    IReadinessWaiter* _waiter;
    WaitTargets _targets;
};

}  // namespace Engine
