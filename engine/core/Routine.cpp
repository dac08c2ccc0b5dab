#include "engine/core/Routine.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GuardedCall.h"
#include "engine/core/TimeMark.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/RoutineFrameAllocator.h"
#include "engine/core/RoutineScheduler.h"

namespace Engine {

namespace Detail {
RoutineWait* g_currentRoutineWait = nullptr;
}  // namespace Detail

constexpr uint32_t kNeverStepped = 0xFFFFFFFFu;

// What the per-frame pass does not read of a started routine: kept apart so that the task
// records the pass walks stay small (40 bytes).
struct RoutineTaskCold {
    uint64_t id = 0;
    Component* host = nullptr;
    size_t hostSlot = 0;  // index in the host's id list (swap-removed on detach)
    uint64_t lastEndOfFramePass = 0;
    std::unique_ptr<std::function<bool()>> condition;  // while waiting on a condition
    // The routines the innermost one nests in, outermost first (rarely any).
    std::vector<Routine::Handle> below;
};

// One started routine, as small as the per-frame pass allows: two to a cache line. Of its
// nested routines only the innermost (the one a step resumes) is held here, the routines it
// nests in with the cold part, so the pass touches only the task and one routine's frame.
struct alignas(32) RoutineTask {
    RoutineWait wait = RoutineWait::None;
    bool pushedChild = false;
    bool dead = false;
    bool running = false;
    // The frame of its last step, to step at most once per frame (the low bits of the frame
    // count: equality is all the pass asks).
    uint32_t lastStepFrame = kNeverStepped;
    double until = 0.0;
    Routine::Handle top;              // the innermost routine; null when none is left
    RoutineTaskCold* cold = nullptr;  // its own for the task's life (allocated with it)

    void Push(Routine::Handle h) {
        if (top) cold->below.push_back(top);
        top = h;
    }
    void Pop() {
        if (cold->below.empty()) {
            top = {};
        } else {
            top = cold->below.back();
            cold->below.pop_back();
        }
    }
};
static_assert(sizeof(RoutineTask) == 32, "the per-frame pass walks these: keep them small");
static_assert(offsetof(RoutineTask, wait) == 0, "the running task is found through its wait");

namespace {

struct SchedulerState {
    std::vector<RoutineTask*> tasks;                  // live tasks in start order
    std::vector<std::unique_ptr<RoutineTask[]>> blocks;  // task storage, in contiguous blocks
    std::vector<std::unique_ptr<RoutineTaskCold[]>> coldBlocks;
    std::vector<RoutineTask*> freeTasks;
    size_t endOfFrameWaiters = 0;
    std::unordered_map<uint64_t, RoutineTask*> byId;  // lookup only, never iterated
    uint64_t nextId = 1;
    uint64_t endOfFramePass = 0;
    bool holes = false;
    int iterating = 0;
};

SchedulerState g_scheduler;
inline SchedulerState& RoutineStatics() { return g_scheduler; }

constexpr size_t kBlockSize = 512;

RoutineTask* AllocateTask() {
    auto& s = RoutineStatics();
    if (s.freeTasks.empty()) {
        s.blocks.push_back(std::make_unique<RoutineTask[]>(kBlockSize));
        s.coldBlocks.push_back(std::make_unique<RoutineTaskCold[]>(kBlockSize));
        RoutineTask* block = s.blocks.back().get();
        RoutineTaskCold* cold = s.coldBlocks.back().get();
        for (size_t i = kBlockSize; i-- > 0;) {
            block[i].cold = &cold[i];
            s.freeTasks.push_back(&block[i]);
        }
    }
    RoutineTask* t = s.freeTasks.back();
    s.freeTasks.pop_back();
    return t;
}

void ReleaseTask(RoutineTask* t) {
    t->wait = RoutineWait::None;
    t->pushedChild = t->dead = t->running = false;
    t->lastStepFrame = kNeverStepped;
    t->until = 0.0;
    t->cold->id = 0;
    t->cold->host = nullptr;
    t->cold->hostSlot = 0;
    t->cold->lastEndOfFramePass = 0;
    t->cold->condition.reset();
    RoutineStatics().freeTasks.push_back(t);
}

void DestroyFrames(RoutineTask& t) {
    while (t.top) {
        t.top.destroy();
        t.Pop();
    }
}

void Detach(RoutineTask& t) {
    RoutineTaskCold& cold = *t.cold;
    if (cold.host) {
        // Constant time: one shared host (the persistent runner) may hold thousands.
        auto& ids = cold.host->HostedRoutineIds();
        if (cold.hostSlot < ids.size() && ids[cold.hostSlot] == cold.id) {
            uint64_t moved = ids.back();
            ids[cold.hostSlot] = moved;
            ids.pop_back();
            if (moved != cold.id) {
                auto it = RoutineStatics().byId.find(moved);
                if (it != RoutineStatics().byId.end()) it->second->cold->hostSlot = cold.hostSlot;
            }
        }
        cold.host = nullptr;
    }
    RoutineStatics().byId.erase(t.cold->id);
    RoutineStatics().holes = true;
}

// Marks a task finished; its frames are destroyed now unless it is the one running.
void Kill(RoutineTask& t) {
    if (t.dead) return;
    t.dead = true;
    Detach(t);
    if (!t.running) DestroyFrames(t);
}

std::string HostName(const RoutineTask& t) {
    const Component* host = t.cold->host;
    return host ? host->TypeName() + " on \"" + host->GetGameObject().Name() + "\"" : std::string("persistent runner");
}

// An exception that escaped a routine's step: logged, and the routine ends.
void LogRoutineFailure(RoutineTask& t, const std::exception_ptr& error) {
    LogGuardedException("Routine on " + HostName(t), error);
}

// Runs one step of `t`: resumes the innermost routine; a finished nested routine resumes its
// parent at once; a newly awaited nested routine runs its first step at once. A pass over the
// tasks keeps the running routine's records itself (`inPass`: set here, put back by the pass
// once at its end), a step from anywhere else puts back what it found.
template <bool inPass = false>
[[gnu::always_inline]] inline void StepTask(RoutineTask& t, int64_t frame) {
    RoutineWait* previousWait = nullptr;
    if constexpr (!inPass) previousWait = Detail::g_currentRoutineWait;
    Detail::g_currentRoutineWait = &t.wait;  // the running task (its wait is its first field)
    // A task steps only while alive: its four flags written side by side (one store).
    t.wait = RoutineWait::None;
    t.pushedChild = false;
    t.dead = false;
    t.running = true;
    t.lastStepFrame = static_cast<uint32_t>(frame);
    for (;;) {
        Routine::Handle h = t.top;
        h.resume();
        if (!h.done()) [[likely]] {
            // The usual step: the routine waits again. A nested routine it awaited runs at once.
            if (t.pushedChild && !t.dead) [[unlikely]] {
                t.pushedChild = false;
                continue;
            }
            break;
        }
        std::exception_ptr error = std::move(h.promise().exception);
        h.destroy();
        t.Pop();
        if (error) {
            LogRoutineFailure(t, error);
            DestroyFrames(t);
            break;
        }
        if (!t.top || t.dead) break;
        t.pushedChild = false;
    }
    t.running = false;
    if constexpr (!inPass) Detail::g_currentRoutineWait = previousWait;
    if (!t.top || t.dead) [[unlikely]] {
        DestroyFrames(t);
        if (!t.dead) {
            t.dead = true;
            Detach(t);
        }
    }
}

void Compact() {
    auto& s = RoutineStatics();
    if (!s.holes || s.iterating) return;
    size_t j = 0;
    for (size_t i = 0; i < s.tasks.size(); ++i) {
        RoutineTask* t = s.tasks[i];
        if (t->dead)
            ReleaseTask(t);
        else
            s.tasks[j++] = t;
    }
    s.tasks.resize(j);
    s.holes = false;
}

RoutineTask& Current() {
    // Awaiting outside a started routine is a programming error.
    // The running task is found through its wait, its first field.
    if (!Detail::g_currentRoutineWait) std::terminate();
    return *reinterpret_cast<RoutineTask*>(Detail::g_currentRoutineWait);
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return RoutineFrameAllocator::Frames().Allocate(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    RoutineFrameAllocator::Frames().Deallocate(frame, size);
}

void Routine::await_suspend(std::coroutine_handle<>) noexcept {
    RoutineTask& t = Current();
    t.Push(Release());
    t.pushedChild = true;
}

void EndOfFrame::await_suspend(std::coroutine_handle<>) const noexcept {
    Current().wait = RoutineWait::EndOfFrame;
    ++RoutineStatics().endOfFrameWaiters;  // a hint: the end-of-frame pass runs only when someone waits
}

void WaitForSeconds::await_suspend(std::coroutine_handle<>) const noexcept {
    RoutineTask& t = Current();
    t.wait = RoutineWait::GameSeconds;
    // In whole nanoseconds of game time (held exactly by the double): a wait lasts the same
    // frames whatever the absolute time it starts at.
    t.until = static_cast<double>(TimeMark::GameNanoseconds() + TimeMark::ToNanoseconds(seconds));
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<>) const noexcept {
    RoutineTask& t = Current();
    t.wait = RoutineWait::RealSeconds;
    t.until = Time::RealtimeSinceStartup() + seconds;
}

WaitUntil::WaitUntil(std::function<bool()> condition) : _ready(condition()) {
    if (!_ready) Current().cold->condition = std::make_unique<std::function<bool()>>(std::move(condition));
}

void WaitUntil::await_suspend(std::coroutine_handle<>) const noexcept { Current().wait = RoutineWait::Condition; }

bool RoutineHandle::IsRunning() const {
    auto it = RoutineStatics().byId.find(_id);
    return it != RoutineStatics().byId.end() && !it->second->dead;
}

RoutineHandle Routines::Start(Routine routine, Component* host) {
    if (!routine.Valid()) return {};
    if (host) {
        if (host->IsDestroyRequested() || !host->GetGameObject().ActiveInHierarchy()) {
            Log::Warning("Routine couldn't be started because \"" + host->GetGameObject().Name() +
                         "\" is inactive or destroyed");
            return {};
        }
    }
    auto& s = RoutineStatics();
    RoutineTask* t = AllocateTask();
    t->cold->id = s.nextId++;
    t->cold->host = host;
    t->Push(routine.Release());
    s.tasks.push_back(t);
    s.byId[t->cold->id] = t;
    if (host) {
        t->cold->hostSlot = host->HostedRoutineIds().size();
        host->HostedRoutineIds().push_back(t->cold->id);
    }
    RoutineHandle handle(t->cold->id);
    StepTask(*t, Time::FrameCount());
    return handle;
}

void Routines::Stop(RoutineHandle handle) {
    auto it = RoutineStatics().byId.find(handle.Id());
    if (it != RoutineStatics().byId.end()) Kill(*it->second);
}

void Routines::StopAll(Component* host) {
    if (!host) return;
    auto ids = host->HostedRoutineIds();
    for (uint64_t id : ids) Stop(RoutineHandle(id));
}

size_t Routines::RunningCount() { return RoutineStatics().byId.size(); }

void RoutineScheduler::ResumeFramePhase() {
    auto& s = RoutineStatics();
    ++s.iterating;
    RoutineWait* const previousWait = Detail::g_currentRoutineWait;
    const int64_t frame = Time::FrameCount();
    const uint32_t frame32 = static_cast<uint32_t>(frame);
    const size_t n = s.tasks.size();
    RoutineTask* const* tasks = s.tasks.data();
    for (size_t i = 0; i < n; ++i) {
        // Tasks come from contiguous blocks and frames from the frame allocator's, both in
        // start order: the hardware's prefetcher follows the pass without help.
        RoutineTask& t = *tasks[i];
        if (t.dead || t.lastStepFrame == frame32) continue;
        if (t.wait == RoutineWait::NextFrame) [[likely]] {
            StepTask<true>(t, frame);
            if (s.tasks.data() != tasks) [[unlikely]]
                tasks = s.tasks.data();
            continue;
        }
        switch (t.wait) {
            case RoutineWait::GameSeconds:
                if (static_cast<double>(TimeMark::GameNanoseconds()) < t.until) continue;
                break;
            case RoutineWait::RealSeconds:
                if (Time::RealtimeSinceStartup() < t.until) continue;
                break;
            case RoutineWait::Condition: {
                // Outside any step (the pass leaves the last stepped task marked running).
                Detail::g_currentRoutineWait = previousWait;
                bool ready = false;
                if (!GuardedCall([&t] { return "Routine on " + HostName(t) + ": condition threw"; },
                                 [&] { ready = (*t.cold->condition)(); })) {
                    Kill(t);
                    continue;
                }
                if (!ready) continue;
                t.cold->condition.reset();
                break;
            }
            default:
                continue;
        }
        StepTask<true>(t, frame);
        // A routine started in the step may have moved the list (it is not stepped in this
        // pass); the list's start is read again only then, off the pass's chain of loads.
        if (s.tasks.data() != tasks) [[unlikely]]
            tasks = s.tasks.data();
    }
    Detail::g_currentRoutineWait = previousWait;
    --s.iterating;
    Compact();
}

void RoutineScheduler::ResumeEndOfFramePhase() {
    auto& s = RoutineStatics();
    if (s.endOfFrameWaiters == 0) return;
    s.endOfFrameWaiters = 0;  // recounted by the waits made during this pass
    ++s.iterating;
    const uint64_t pass = ++s.endOfFramePass;
    const size_t n = s.tasks.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *s.tasks[i];
        if (t.dead || t.wait != RoutineWait::EndOfFrame || t.cold->lastEndOfFramePass == pass) continue;
        t.cold->lastEndOfFramePass = pass;
        StepTask(t, Time::FrameCount());
        // A routine that waits for the end of the frame again waits for the next frame's.
        t.cold->lastEndOfFramePass = pass;
    }
    --s.iterating;
    Compact();
}

void RoutineScheduler::Reset() {
    auto& s = RoutineStatics();
    for (RoutineTask* t : s.tasks) {
        t->cold->host = nullptr;
        t->dead = true;
        DestroyFrames(*t);
        ReleaseTask(t);
    }
    s.tasks.clear();
    s.endOfFrameWaiters = 0;
    s.byId.clear();
    Detail::g_currentRoutineWait = nullptr;
    s.holes = false;
    s.iterating = 0;
}

}  // namespace Engine
