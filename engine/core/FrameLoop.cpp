#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TimeMark.h"
#include "engine/core/World.h"
#include "engine/core/FrameLoopInternal.h"

namespace Engine {
namespace {

struct Hook {
    HookId id;
    LoopPhase phase;
    std::string name;
    std::function<void()> fn;
    bool removed = false;
};

struct LoopState {
    // Hooks are held by pointer so a hook can be called in place while another is added.
    std::vector<std::unique_ptr<Hook>> hooks;
    std::vector<std::unique_ptr<Hook>> lateListeners;
    HookId nextId = 1;
    int iterating = 0;
    double accumulator = 0.0;
    uint64_t marks = 0;  // TimeMark::Count() the accumulator follows
    bool quit = false;
    int exitCode = 0;
    bool debugGui = false;
};

LoopState& L() {
    static LoopState l;
    return l;
}

using HookList = std::vector<std::unique_ptr<Hook>>;

void EraseRemoved(HookList& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& h) { return h->removed; }), list.end());
}

void RunHooks(HookList& list, LoopPhase phase, bool anyPhase) {
    auto& l = L();
    ++l.iterating;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Hook* h = list[i].get();  // stays valid: removal is deferred until no pass runs
        if (h->removed || (!anyPhase && h->phase != phase)) continue;
        GuardedCall(
            [h] {
                std::string context = "Hook ";
                return context.append(h->name);
            },
            h->fn);
    }
    --l.iterating;
    if (l.iterating == 0) EraseRemoved(list);
}

HookId Add(HookList& list, LoopPhase phase, std::string name, std::function<void()> fn) {
    HookId id = L().nextId++;
    list.push_back(std::make_unique<Hook>(Hook{id, phase, std::move(name), std::move(fn), false}));
    return id;
}

void Remove(HookList& list, HookId id) {
    for (auto& h : list)
        if (h->id == id) h->removed = true;
    if (L().iterating == 0) EraseRemoved(list);
}

}  // namespace

HookId FrameLoop::AddHook(LoopPhase phase, std::string name, std::function<void()> fn) {
    return Add(L().hooks, phase, std::move(name), std::move(fn));
}

void FrameLoop::RemoveHook(HookId id) { Remove(L().hooks, id); }

HookId FrameLoop::AddLateUpdateListener(std::string name, std::function<void()> fn) {
    return Add(L().lateListeners, LoopPhase::Poll, std::move(name), std::move(fn));
}

void FrameLoop::RemoveLateUpdateListener(HookId id) { Remove(L().lateListeners, id); }

bool FrameLoop::QuitRequested() { return L().quit; }
int FrameLoop::ExitCode() { return L().exitCode; }

bool FrameLoop::Guard(const std::string& context, const std::function<void()>& fn) {
    return GuardedCall(context, fn);
}

void FrameLoop::SetDebugGuiEnabled(bool enabled) { L().debugGui = enabled; }
bool FrameLoop::DebugGuiEnabled() { return L().debugGui; }

void FrameLoop::RunFrame() {
    auto& l = L();
    Time::BeginFrame();

    // Fixed steps from the accumulator of scaled time. It adds the delta in whole nanoseconds and
    // restarts at a mark: the same frames after a mark run their fixed steps on the same frames,
    // whatever the absolute time (a double's rounding depends on it).
    const double fixed = Time::FixedDeltaTime();
    if (TimeMark::Count() != l.marks) {
        l.marks = TimeMark::Count();
        l.accumulator = 0.0;
    }
    l.accumulator += static_cast<double>(TimeMark::DeltaNanoseconds()) / 1e9;
    int steps = 0;
    while (l.accumulator + 1e-7 >= fixed && steps < Time::MaxFixedStepsPerFrame()) {
        Time::BeginFixedStep(Time::FixedTime() + fixed);
        RunHooks(l.hooks, LoopPhase::FixedStepBegin, false);
        World::RunPendingStarts();
        World::RunFixedUpdate();
        RunHooks(l.hooks, LoopPhase::FixedStepEnd, false);
        Time::EndFixedStep();
        l.accumulator -= fixed;
        ++steps;
    }
    // Past the cap, the backlog is dropped (a long hitch does not replay seconds of steps).
    if (l.accumulator >= fixed) l.accumulator = std::fmod(l.accumulator, fixed);

    SceneManager::Step();
    RunHooks(l.hooks, LoopPhase::EarlyUpdate, false);
    World::RunPendingStarts();
    World::RunUpdate();
    RoutineScheduler::ResumeFramePhase();
    World::RunLateUpdate();
    RunHooks(l.lateListeners, LoopPhase::Poll, true);
    if (l.debugGui) World::RunDebugGui();
    RunHooks(l.hooks, LoopPhase::Draw, false);
    RoutineScheduler::ResumeEndOfFramePhase();
    World::FlushDestroyed();
    World::ReleaseGraveyard();
    RunHooks(l.hooks, LoopPhase::Poll, false);
}

void FrameLoop::RunIoPoll() { RunHooks(L().hooks, LoopPhase::Poll, false); }

void FrameLoopInternal::RequestQuit(int exitCode) {
    L().quit = true;
    L().exitCode = exitCode;
}

void FrameLoopInternal::Reset() {
    auto& l = L();
    // A hook removed while this runs would touch a list being cleared: take them out first.
    HookList hooks = std::move(l.hooks), late = std::move(l.lateListeners);
    l.hooks.clear();
    l.lateListeners.clear();
    hooks.clear();
    late.clear();
    l.iterating = 0;
    l.accumulator = 0.0;
    l.marks = TimeMark::Count();
    l.quit = false;
    l.exitCode = 0;
    l.debugGui = false;
}

}  // namespace Engine
