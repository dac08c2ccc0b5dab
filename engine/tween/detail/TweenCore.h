#pragma once
// Internal: the records behind tween handles. Game code uses Tween.h and Sequence.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"
#include "engine/tween/TweenValue.h"

namespace Engine {

enum class LoopType : uint8_t {
    // Every loop starts again from the start value.
    Restart,
    // Every other loop plays backwards.
    Yoyo,
    // Every loop continues from where the last ended (sequences treat it as Restart).
    Incremental,
};

namespace Detail {

struct EaseSettings {
    Ease ease = Ease::OutQuad;
    float overshoot = Easing::Default;
    float period = Easing::Default;
    std::shared_ptr<const AnimationCurve> curve;
    std::function<float(float)> custom;

    float Evaluate(float t) const;
};

// Progress of a tween at a point of its timeline: which loop, and how far into it (0..1).
struct LoopPoint {
    int loop = 0;
    float progress = 0.0f;
};

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Identity.
    uint64_t id = 0;
    uint32_t slot = 0;
    bool isSequence = false;

    // Settings.
    float duration = 0.0f;  // one loop
    float delay = 0.0f;
    int loops = 1;          // -1: forever
    LoopType loopType = LoopType::Restart;
    EaseSettings ease;
    bool autoKill = true;
    bool unscaled = false;
    bool relative = false;  // value tweens: the end value is added to the start value
    TweenTarget target;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::function<void()> onKill;

    // State.
    double elapsed = 0.0;       // position on the whole timeline, loops included
    double delayElapsed = 0.0;
    bool playing = true;
    bool backwards = false;
    bool complete = false;
    bool started = false;       // start values captured
    bool dead = false;
    TweenCore* parent = nullptr;  // the sequence that owns it
    int64_t createdFrame = 0;

    // Loops as played: endless loops inside a sequence play once.
    int EffectiveLoops() const { return loops < 0 ? (parent ? 1 : -1) : (loops < 1 ? 1 : loops); }
    bool Infinite() const { return EffectiveLoops() < 0 && duration > 0.0f; }
    // The whole timeline (one loop when Infinite()); also the length a sequence reserves for it.
    double Total() const {
        const int n = EffectiveLoops();
        return duration <= 0.0f ? 0.0 : static_cast<double>(duration) * (n < 0 ? 1 : n);
    }
    LoopPoint PointAt(double position) const;

    // Reads the start values (first time the tween is reached).
    virtual void CaptureStart() = 0;
    // Writes the values for `to` on the timeline; `from` is where the tween was.
    virtual void ApplyAt(double from, double to) = 0;
    // Appends every tween nested in this one, at any depth (sequences).
    virtual void CollectNested(std::vector<TweenCore*>& out) { (void)out; }
};

// Implemented by the manager: moves a nested tween to `to` on its own timeline (capturing
// its start values and firing its callbacks), and runs a callback safely.
void MoveNested(TweenCore& tween, double to, bool forward);
void FireCallback(std::function<void()>& callback);

// A tween of one value reached through a getter and a setter.
template <class T>
class ValueTweener final : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(const T&)> setter;
    T endInput{};
    bool hasFrom = false;
    T from{};
    T start{};
    T end{};

    void CaptureStart() override {
        start = hasFrom ? from : getter();
        end = relative ? TweenValue<T>::Add(start, endInput) : endInput;
    }

    void ApplyAt(double, double to) override {
        const LoopPoint p = PointAt(to);
        const float e = ease.Evaluate(p.progress);
        if (loopType == LoopType::Incremental && p.loop > 0) {
            const T change = TweenValue<T>::Sub(end, start);
            const T base = TweenValue<T>::Add(start, TweenValue<T>::Scale(change, static_cast<float>(p.loop)));
            setter(TweenValue<T>::Lerp(base, TweenValue<T>::Add(base, change), e));
            return;
        }
        setter(TweenValue<T>::Lerp(start, end, e));
    }
};

// An offset path around the start value: the shake tweens.
class ShakeTweener final : public TweenCore {
public:
    std::function<glm::vec3()> getter;
    std::function<void(const glm::vec3&)> setter;
    std::vector<glm::vec3> points;  // offsets reached at equal steps; the last is zero
    glm::vec3 start{0.0f};

    void CaptureStart() override { start = getter(); }
    void ApplyAt(double, double to) override;
};

class SequenceCore final : public TweenCore {
public:
    struct Item {
        double start = 0.0;   // on the sequence's one-loop timeline
        double length = 0.0;
        TweenCore* tween = nullptr;  // null for a callback
        std::function<void()> callback;
    };
    std::vector<Item> items;
    double lastInsertStart = 0.0;
    // A fresh pass from the start of a loop also fires what sits at time 0.
    bool atLoopStart = true;

    void CaptureStart() override {}
    void ApplyAt(double from, double to) override;
    void CollectNested(std::vector<TweenCore*>& out) override;

private:
    // Moves the playhead within one loop; `silent` skips callbacks.
    void ApplyLocal(double from, double to, bool forward, bool silent);
    void RewindNested();
};

}  // namespace Detail
}  // namespace Engine
