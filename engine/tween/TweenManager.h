#pragma once
// The tween manager: owns every tween and steps them once per frame. It registers itself on
// the frame loop's early-update phase when the first tween is made, and drops every tween
// silently when the engine runtime shuts down. Game code uses Tween and Sequence; tests and
// benchmarks may call Update directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/detail/TweenCore.h"

namespace Engine {

class TweenManager {
public:
    static TweenManager& Instance();
    ~TweenManager();

    // Steps every playing tween not made during the current frame by the given deltas.
    void Update(float scaledDelta, float unscaledDelta);
    // Drops every tween without running any callback, and restores the default settings.
    void Clear();

    int ActiveCount() const;
    // Records of the running runtime, nested and dead-not-yet-released ones included.
    size_t RecordCount() const;

    // ---- used by the handles ----
    Detail::TweenCore* Resolve(uint32_t slot, uint64_t id) const;
    Detail::TweenCore& Register(std::unique_ptr<Detail::TweenCore> core);
    void Kill(Detail::TweenCore& tween, bool complete);
    void Complete(Detail::TweenCore& tween);
    void Rewind(Detail::TweenCore& tween, bool includeDelay);
    void Goto(Detail::TweenCore& tween, double position, bool andPlay);
    void SetPlaying(Detail::TweenCore& tween, bool playing, int direction);
    int KillAll(bool complete);
    int ForTarget(const void* id, const std::function<void(Detail::TweenCore&)>& action);
    bool IsTweening(const void* id) const;

    // Nested moves and callbacks (used by sequences).
    void MoveNested(Detail::TweenCore& tween, double to, bool forward);
    void Fire(std::function<void()>& callback);
    // A tween went into a sequence: it leaves the list of top-level tweens.
    void NoteNested();
    // The frame-loop hook is gone (the runtime shut down): drops every tween.
    void OnHookDropped();

    Ease defaultEase = Ease::OutQuad;
    bool defaultAutoKill = true;

private:
    TweenManager();
    struct Busy;
    friend struct Busy;
    void EnsureHook();
    void Advance(Detail::TweenCore& tween, double dt);
    // How a move of a top-level tween treats its end: ends there when reached (playing,
    // jumping), ends wherever it is (completing), or never ends (rewinding).
    enum class EndRule { Auto, Force, Never };
    void MoveTop(Detail::TweenCore& tween, double to, EndRule rule);
    void CompleteNow(Detail::TweenCore& tween);
    void Drop(Detail::TweenCore& tween);
    void MarkDead(Detail::TweenCore& tween);
    void Compact();
    void ReleaseAll();
    void ReleaseOrphans();

    std::vector<std::unique_ptr<Detail::TweenCore>> _slots;
    std::vector<uint32_t> _freeSlots;
    std::vector<uint32_t> _active;       // creation order; nested and dead ones leave at compaction
    std::vector<uint32_t> _pendingFree;  // dead, released at compaction
    std::vector<std::unique_ptr<Detail::TweenCore>> _doomed;
    std::vector<std::unique_ptr<Detail::TweenCore>> _orphans;  // a shut-down runtime's tweens
    std::vector<Detail::TweenCore*> _scratch;
    uint64_t _nextId = 0;
    int _busy = 0;
    bool _hooked = false;
    bool _dirty = false;
    bool _compacting = false;
};

}  // namespace Engine
