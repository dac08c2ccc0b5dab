#include "engine/core/IdleWait.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include "engine/core/GuardedCall.h"

namespace Engine {
namespace {

struct Source {
    HookId id;
    std::string name;
    std::function<void(WaitTargets&)> collect;
};

struct Sources {
    std::vector<std::shared_ptr<Source>> list;
    HookId nextId = 1;
};

Sources& IdleWaitStatics() {
    static Sources s;
    return s;
}

}  // namespace

void WaitTargets::Watch(int fd, short events) {
    if (fd < 0) return;
    _fds.push_back(pollfd{fd, events, 0});
}

void WaitTargets::WakeWithin(double seconds) { _wakeWithin = std::min(_wakeWithin, std::max(0.0, seconds)); }

void WaitTargets::Clear() {
    _fds.clear();
    _wakeWithin = Never;
}

int SystemReadinessWaiter::Wait(std::vector<pollfd>& fds, double timeoutSeconds) {
    // Round up: a wait that ends a little early would only wait again.
    const int ms = static_cast<int>(std::ceil(std::max(0.0, timeoutSeconds) * 1000.0));
    const int r = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), ms);
    return r < 0 ? 0 : r;  // EINTR (a stop signal) ends the wait like a time-out
}

HookId IdleWait::AddSource(std::string name, std::function<void(WaitTargets&)> collect) {
    auto& s = IdleWaitStatics();
    const HookId id = s.nextId++;
    s.list.push_back(std::make_shared<Source>(Source{id, std::move(name), std::move(collect)}));
    return id;
}

void IdleWait::RemoveSource(HookId id) {
    auto& list = IdleWaitStatics().list;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& s) { return s->id == id; }), list.end());
}

void IdleWait::Collect(WaitTargets& targets) {
    // A copy: a source may remove itself (or another) while it collects.
    const auto list = IdleWaitStatics().list;
    for (const auto& s : list)
        GuardedCall([&] { return "Idle wait source " + s->name; }, [&] { s->collect(targets); });
}

size_t IdleWait::SourceCount() { return IdleWaitStatics().list.size(); }

void IdleWait::Reset() { IdleWaitStatics().list.clear(); }

IdlePacer::IdlePacer(const IClock& clock, IReadinessWaiter* waiter)
    : _clock(clock), _waiter(waiter ? waiter : &_system) {}

int IdlePacer::WaitUntil(double deadline) {
    int polls = 0;
    for (;;) {
        const double left = deadline - _clock.NowSeconds();
        if (left <= 0.0 || FrameLoop::QuitRequested()) return polls;
        _targets.Clear();
        if (polls < MaxWakesPerWait) IdleWait::Collect(_targets);
        const bool early = _targets.WakeWithinSeconds() < left;
        const double wait = early ? std::max(MinimumWakeSeconds, _targets.WakeWithinSeconds()) : left;
        const int ready = _waiter->Wait(_targets.Descriptors(), std::min(wait, left));
        // A frame that is due polls at its own end: no extra poll just before it.
        if (_clock.NowSeconds() >= deadline) return polls;
        if (ready > 0 || early) {
            FrameLoop::RunIoPoll();
            ++polls;
        }
    }
}

}  // namespace Engine
