/*
 * Keeps each tween record in a slot and moves the top-level ones once per frame. Update walks the
 * slots in creation order, Advance consumes the delay, and MoveTop captures the start value,
 * writes the new one and runs the callbacks; sequences move their children through MoveNested
 * instead. Killing marks a record dead, and Compact frees it when the last Busy guard ends, so
 * callbacks can kill tweens in the middle of a step. Losing the frame-loop hook sets the records
 * aside for ReleaseOrphans.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

// Positions this close to the end count as the end (float deltas summed in double).
constexpr double kEndEpsilon = 1e-6;

bool g_managerAlive = false;

// Lives inside the frame-loop hook. The runtime clears every hook when it shuts down (and
// when a new one starts); destroying the hook destroys this token, which tells the manager
// that its hook is gone and that the tweens of that runtime must go with it.
struct HookToken {
    ~HookToken();
};

}  // namespace

// Marks a stretch in which dead records must stay in place. Guards nest, and the one that brings
// the count back to zero compacts, so a Kill inside a callback frees nothing until the outer step
// ends.
struct TweenManager::Busy {
    explicit Busy(TweenManager& m) : manager(m) { ++manager._busy; }
    ~Busy() {
        if (--manager._busy == 0) manager.Compact();
    }
    TweenManager& manager;
};

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

TweenManager::TweenManager() { g_managerAlive = true; }

TweenManager::~TweenManager() {
    g_managerAlive = false;
    ReleaseOrphans();
}

HookToken::~HookToken() {
    if (g_managerAlive) TweenManager::Instance().OnHookDropped();
}

// Adds one hook at a time; OnHookDropped resets _hooked, so the next tween registered after a
// shutdown adds a new one. The shared pointer keeps copies of the hook from ending the token
// early.
void TweenManager::EnsureHook() {
    if (_hooked) return;
    _hooked = true;
    auto token = std::make_shared<HookToken>();
    // Early update: tweens move before any component's Update reads their values.
    FrameLoop::AddHook(LoopPhase::EarlyUpdate, "tween", [token] {
        TweenManager::Instance().Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    });
}

void TweenManager::OnHookDropped() {
    // This runs while the frame loop clears its hooks: destroying the tweens here could run
    // destructors of captured state that call back into the loop. Keep them aside, dead, and
    // release them at the next safe point.
    for (auto& rec : _slots)
        if (rec) _orphans.push_back(std::move(rec));
    // _nextId is not reset, so a handle from before the shutdown cannot match a later tween in the
    // same slot.
    _slots.clear();
    _freeSlots.clear();
    _active.clear();
    _pendingFree.clear();
    _dirty = false;
    defaultEase = Ease::OutQuad;
    defaultAutoKill = true;
    _hooked = false;
}

void TweenManager::ReleaseOrphans() {
    if (_orphans.empty() || _busy > 0) return;
    std::vector<std::unique_ptr<Detail::TweenCore>> doomed;
    doomed.swap(_orphans);
    doomed.clear();
}

void TweenManager::Clear() {
    defaultEase = Ease::OutQuad;
    defaultAutoKill = true;
    if (_busy > 0) {
        // Inside a step: release at its end.
        for (auto& rec : _slots)
            if (rec && !rec->dead) MarkDead(*rec);
        return;
    }
    ReleaseAll();
}

void TweenManager::ReleaseAll() {
    // Move everything out first: destructors of captured state may call back into the manager.
    std::vector<std::unique_ptr<Detail::TweenCore>> doomed;
    doomed.swap(_slots);
    _freeSlots.clear();
    _active.clear();
    _pendingFree.clear();
    _dirty = false;
    doomed.clear();
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (uint32_t s : _active) {
        const auto* t = _slots[s].get();
        if (t && !t->dead && !t->parent) ++n;
    }
    return n;
}

size_t TweenManager::RecordCount() const {
    return static_cast<size_t>(std::count_if(_slots.begin(), _slots.end(), [](auto& p) { return p != nullptr; }));
}

// An id is used once, so a stale handle to a reused slot fails the id test. A dead record still
// resolves until it is compacted, which is why the methods here test dead themselves.
Detail::TweenCore* TweenManager::Resolve(uint32_t slot, uint64_t id) const {
    if (id == 0 || slot >= _slots.size()) return nullptr;
    Detail::TweenCore* t = _slots[slot].get();
    return t && t->id == id ? t : nullptr;
}

// Reuses a freed slot before growing the vector. The returned reference survives later growth
// because the slots hold pointers.
Detail::TweenCore& TweenManager::Register(std::unique_ptr<Detail::TweenCore> core) {
    ReleaseOrphans();
    EnsureHook();
    core->id = ++_nextId;
    core->createdFrame = Time::FrameCount();
    core->ease.ease = defaultEase;
    core->autoKill = defaultAutoKill;
    uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    core->slot = slot;
    Detail::TweenCore& ref = *core;
    _slots[slot] = std::move(core);
    _active.push_back(slot);
    return ref;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    ReleaseOrphans();
    Busy busy(*this);
    const int64_t frame = Time::FrameCount();
    // The count is fixed up front, so tweens made by callbacks are not reached in this step.
    // Indexing copes with _active being reallocated by such a tween.
    const size_t n = _active.size();
    for (size_t i = 0; i < n; ++i) {
        Detail::TweenCore* t = _slots[_active[i]].get();
        if (!t || t->dead || t->parent || t->createdFrame == frame) continue;
        if (!t->target.IsAlive()) {
            Drop(*t);
            continue;
        }
        if (!t->playing) continue;
        Advance(*t, t->unscaled ? unscaledDelta : scaledDelta);
    }
}

// Spends dt on the delay first and passes on the rest. With a delay of 0.5, 0.25 already waited
// and dt 0.5, delayElapsed reaches 0.75, so the tween moves by 0.25 in this same step.
void TweenManager::Advance(Detail::TweenCore& t, double dt) {
    if (t.complete && !t.backwards) {
        t.playing = false;
        return;
    }
    if (t.backwards && t.elapsed <= 0.0) {
        t.playing = false;
        return;
    }
    if (!t.backwards && t.delayElapsed < t.delay) {
        t.delayElapsed += dt;
        if (t.delayElapsed < t.delay) return;
        dt = t.delayElapsed - t.delay;
        t.delayElapsed = t.delay;
    }
    // Frozen time moves nothing (a tween that has not started still starts).
    if (dt <= 0.0 && t.started) return;
    MoveTop(t, t.backwards ? t.elapsed - dt : t.elapsed + dt, EndRule::Auto);
}

namespace {

// Tween callbacks and value accessors are the caller's code: the one guarded call.
template <class F>
bool Guarded(const char* what, F&& f) {
    return GuardedCall([what] { return std::string("Tween: ") + what; }, std::forward<F>(f));
}

}  // namespace

// Moves a top-level tween to a timeline position. Callers hold a Busy guard, so t outlives a
// callback that kills it, and dead is tested again after each piece of caller code. A failing
// accessor drops the tween with no further callback.
void TweenManager::MoveTop(Detail::TweenCore& t, double to, EndRule rule) {
    if (t.dead) return;
    if (!t.target.IsAlive()) {
        Drop(t);
        return;
    }
    if (!t.started) {
        t.started = true;
        if (!Guarded("reading the start value", [&] { t.CaptureStart(); })) {
            Drop(t);
            return;
        }
    }
    const bool infinite = t.Infinite();
    const double total = t.Total();
    bool end = false;
    if (rule == EndRule::Force)
        end = true;
    else if (rule == EndRule::Auto)
        end = !infinite && to >= total - kEndEpsilon;
    // Landing exactly on the total keeps the last step's overshoot out of the timeline: a 1 second
    // tween moved to 1.016 stores 1.0.
    if (end && !infinite) to = total;
    if (rule == EndRule::Never && !infinite) to = std::min(to, total);
    if (to < 0.0) to = 0.0;
    const double from = t.elapsed;
    const bool wasComplete = t.complete;
    // Both are set before ApplyAt, which reads complete to choose between start and end when the
    // tween has no length.
    t.elapsed = to;
    t.complete = end;
    if (!Guarded("writing the value", [&] { t.ApplyAt(from, to); })) {
        Drop(t);
        return;
    }
    if (t.dead) return;
    Fire(t.onUpdate);
    if (t.dead) return;
    if (end) {
        t.playing = false;
        if (!wasComplete) Fire(t.onComplete);
        if (!t.dead && t.autoKill) {
            MarkDead(t);
            Fire(t.onKill);
        }
    } else if (t.backwards && to <= 0.0) {
        t.playing = false;
    }
}

// Moves a child to a local time its sequence has worked out. Unlike MoveTop, a failure skips the
// move without killing the child, and there is no auto-kill, since later loops and rewinds need
// it.
void TweenManager::MoveNested(Detail::TweenCore& t, double to, bool forward) {
    if (t.dead || !t.target.IsAlive()) return;
    const bool fresh = !t.started;
    if (fresh) {
        t.started = true;
        if (!Guarded("reading the start value", [&] { t.CaptureStart(); })) return;
    }
    const double total = t.Total();
    // A child with no length has one position for both states, so direction decides: forward
    // completes it, backward undoes it.
    const bool end = total <= 0.0 ? forward : to >= total - kEndEpsilon;
    if (end) to = total;
    // A child that stays put writes nothing and fires no onUpdate, except on its first move, which
    // must still write the value.
    if (!fresh && to == t.elapsed && end == t.complete) return;
    const double from = t.elapsed;
    const bool wasComplete = t.complete;
    t.elapsed = to;
    t.complete = end;
    if (!Guarded("writing the value", [&] { t.ApplyAt(from, to); })) return;
    if (t.dead) return;
    Fire(t.onUpdate);
    if (!t.dead && end && !wasComplete) Fire(t.onComplete);
}

// While the copy runs the original is empty, so firing it again from inside does nothing.
// Afterwards it is put back, unless the callback installed a replacement, which then wins.
void TweenManager::Fire(std::function<void()>& callback) {
    if (!callback) return;
    Busy busy(*this);
    // Run a moved-out copy: the callback may replace itself (or kill its tween) meanwhile.
    std::function<void()> local = std::move(callback);
    callback = nullptr;
    Guarded("callback", [&] { local(); });
    if (!callback) callback = std::move(local);
}

// Marks the tween and everything nested in it, without freeing. The dead tests keep a slot from
// being queued twice, and firing onKill is left to the callers, so Drop stays silent.
void TweenManager::MarkDead(Detail::TweenCore& t) {
    if (t.dead) return;
    t.dead = true;
    t.playing = false;
    _pendingFree.push_back(t.slot);
    _dirty = true;
    _scratch.clear();
    t.CollectNested(_scratch);
    for (Detail::TweenCore* c : _scratch) {
        if (c->dead) continue;
        c->dead = true;
        c->playing = false;
        _pendingFree.push_back(c->slot);
    }
}

void TweenManager::Drop(Detail::TweenCore& t) { MarkDead(t); }

void TweenManager::Kill(Detail::TweenCore& t, bool complete) {
    Busy busy(*this);
    if (t.dead) return;
    if (t.parent) {
        Log::Debug("Tween: a tween inside a sequence is killed with its sequence, not on its own");
        return;
    }
    if (complete) {
        CompleteNow(t);
        if (t.dead) return;
    }
    MarkDead(t);
    Fire(t.onKill);
}

void TweenManager::Complete(Detail::TweenCore& t) {
    Busy busy(*this);
    if (t.dead || t.parent) return;
    CompleteNow(t);
}

void TweenManager::CompleteNow(Detail::TweenCore& t) {
    if (t.complete) return;
    t.delayElapsed = t.delay;
    double to = t.Total();
    // An endless tween goes to the end of its current loop: elapsed 2.5 with duration 1 gives (2 +
    // 1) * 1 = 3, which PointAt shows as a finished loop.
    if (t.Infinite()) to = (std::floor(t.elapsed / t.duration) + 1.0) * t.duration;
    MoveTop(t, to, EndRule::Force);
}

// Moving to 0 first writes the start value back and runs onUpdate. The complete test catches a
// finished tween with no length, whose elapsed is 0; one that never started has nothing to
// restore.
void TweenManager::Rewind(Detail::TweenCore& t, bool includeDelay) {
    Busy busy(*this);
    if (t.dead || t.parent) return;
    if (!t.target.IsAlive()) {
        Drop(t);
        return;
    }
    if (t.started && (t.elapsed > 0.0 || t.complete)) {
        t.backwards = false;
        MoveTop(t, 0.0, EndRule::Never);
        if (t.dead) return;
    }
    t.elapsed = 0.0;
    t.complete = false;
    t.backwards = false;
    t.playing = false;
    t.delayElapsed = includeDelay ? 0.0 : t.delay;
}

void TweenManager::Goto(Detail::TweenCore& t, double position, bool andPlay) {
    Busy busy(*this);
    if (t.dead || t.parent) return;
    t.delayElapsed = t.delay;
    MoveTop(t, std::max(0.0, position), EndRule::Auto);
    if (!t.dead) t.playing = andPlay && !t.complete;
}

void TweenManager::SetPlaying(Detail::TweenCore& t, bool playing, int direction) {
    if (t.dead || t.parent) return;
    if (direction > 0) t.backwards = false;
    if (direction < 0) t.backwards = true;
    if (playing && !t.backwards && t.complete) playing = false;       // already at the end
    if (playing && t.backwards && t.elapsed <= 0.0) playing = false;  // already at the start
    t.playing = playing;
}

int TweenManager::KillAll(bool complete) {
    Busy busy(*this);
    int count = 0;
    const size_t n = _active.size();
    for (size_t i = 0; i < n; ++i) {
        Detail::TweenCore* t = _slots[_active[i]].get();
        if (!t || t->dead || t->parent) continue;
        Kill(*t, complete);
        ++count;
    }
    return count;
}

int TweenManager::ForTarget(const void* id, const std::function<void(Detail::TweenCore&)>& action) {
    if (!id) return 0;
    Busy busy(*this);
    int count = 0;
    const size_t n = _active.size();
    for (size_t i = 0; i < n; ++i) {
        Detail::TweenCore* t = _slots[_active[i]].get();
        if (!t || t->dead || t->parent || t->target.Id() != id) continue;
        action(*t);
        ++count;
    }
    return count;
}

bool TweenManager::IsTweening(const void* id) const {
    if (!id) return false;
    for (uint32_t s : _active) {
        const auto* t = _slots[s].get();
        if (t && !t->dead && !t->parent && t->target.Id() == id) return true;
    }
    return false;
}

void TweenManager::NoteNested() { _dirty = true; }

// Each pass removes indices from _active before their slots become free, otherwise a reused slot
// could be stepped twice. A destructor that calls back in is turned away by _compacting, and the
// loop picks up its changes through _dirty.
void TweenManager::Compact() {
    if (_compacting || !_dirty) return;
    _compacting = true;
    while (_dirty) {
        _dirty = false;
        _active.erase(std::remove_if(_active.begin(), _active.end(),
                                     [&](uint32_t s) {
                                         const auto* t = _slots[s].get();
                                         return !t || t->dead || t->parent;
                                     }),
                      _active.end());
        for (uint32_t s : _pendingFree) {
            if (!_slots[s]) continue;
            _doomed.push_back(std::move(_slots[s]));
            _freeSlots.push_back(s);
        }
        _pendingFree.clear();
        // Destructors of captured state run here and may call back in (that marks dirty again).
        _doomed.clear();
    }
    _compacting = false;
}

}  // namespace Engine
