/*
 * Turns a position on a tween's timeline into what it shows there. PointAt reduces the position to
 * a loop and a progress, which the ease then shapes; a sequence instead splits each move at loop
 * boundaries and passes local times to its items. Children and callbacks go through the manager,
 * so caller code can kill the sequence at nearly each step, hence the repeated dead tests.
 */
#include "engine/tween/detail/TweenCore.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenManager.h"

namespace Engine::Detail {

void MoveNested(TweenCore& tween, double to, bool forward) { TweenManager::Instance().MoveNested(tween, to, forward); }

void FireCallback(std::function<void()>& callback) { TweenManager::Instance().Fire(callback); }

// A custom function wins over a curve, and a curve over the built-in ease.
float EaseSettings::Evaluate(float t) const {
    if (custom) return custom(t);
    if (curve) {
        const float a = curve->FirstKeyTime();
        const float b = curve->LastKeyTime();
        return curve->Evaluate(a + (b - a) * t);
    }
    return Easing::Evaluate(ease, t, overshoot, period);
}

// With duration 2 and 3 loops, position 5 gives loop 2 at progress 0.5, while position 4 gives
// loop 1 at progress 1, not loop 2 at 0. Odd yoyo loops are then mirrored.
LoopPoint TweenCore::PointAt(double position) const {
    const int n = EffectiveLoops();
    LoopPoint p;
    if (duration <= 0.0f) {
        // No length: the start until completed, then the end.
        p.loop = n > 0 ? n - 1 : 0;
        p.progress = complete ? 1.0f : 0.0f;
        return p;
    }
    if (n > 0 && position >= Total()) {
        p.loop = n - 1;
        p.progress = 1.0f;
    } else {
        const double q = std::max(0.0, position) / duration;
        double whole = std::floor(q);
        double frac = q - whole;
        // A point where one loop ends and the next begins shows the end of the finished loop.
        if (whole > 0.0 && frac <= 1e-9) {
            whole -= 1.0;
            frac = 1.0;
        }
        p.loop = static_cast<int>(whole);
        p.progress = static_cast<float>(frac);
    }
    if (loopType == LoopType::Yoyo && (p.loop & 1)) p.progress = 1.0f - p.progress;
    p.progress = std::clamp(p.progress, 0.0f, 1.0f);
    return p;
}

void ShakeTweener::ApplyAt(double, double to) {
    const float e = ease.Evaluate(PointAt(to).progress);
    if (points.empty()) {
        setter(start);
        return;
    }
    // The path starts at offset zero and gives each point an equal share. With 4 points and e =
    // 0.625, pos is 2.5, halfway from points[1] to points[2].
    const float pos = e * static_cast<float>(points.size());
    const size_t i = std::min(static_cast<size_t>(pos), points.size() - 1);
    const float frac = std::clamp(pos - static_cast<float>(i), 0.0f, 1.0f);
    const glm::vec3 a = i == 0 ? glm::vec3(0.0f) : points[i - 1];
    const glm::vec3 b = points[i];
    setter(start + a + (b - a) * frac);
}

void SequenceCore::ApplyAt(double from, double to) {
    const double d = duration;
    if (d <= 0.0) {
        // Only instants: forward when completing, backward when rewinding.
        ApplyLocal(0.0, 0.0, complete, false);
        return;
    }
    const int n = EffectiveLoops();
    auto split = [&](double pos, int& loop, double& local) {
        if (n > 0 && pos >= Total()) {
            loop = n - 1;
            local = d;
            return;
        }
        double whole = std::floor(std::max(0.0, pos) / d);
        double l = pos - whole * d;
        if (whole > 0.0 && l <= 1e-9) {  // a loop boundary belongs to the loop it ends
            whole -= 1.0;
            l = d;
        }
        loop = static_cast<int>(whole);
        local = std::clamp(l, 0.0, d);
    };
    // Odd yoyo loops run from d down to 0, so with d = 2 a local time of 0.5 becomes 1.5.
    auto mirror = [&](int loop, double local) { return loopType == LoopType::Yoyo && (loop & 1) ? d - local : local; };
    int fl = 0, tl = 0;
    double fx = 0.0, tx = 0.0;
    split(from, fl, fx);
    split(to, tl, tx);
    if (fl == tl) {
        const double a = mirror(fl, fx), b = mirror(tl, tx);
        // An empty move still counts as forward at the loop start, so that items placed at time 0
        // get their turn.
        ApplyLocal(a, b, b > a || (b == a && atLoopStart), false);
        return;
    }
    if (tl > fl) {
        // Finish this loop, start the target one (loops jumped over in one step are skipped).
        const double endOfLoop = mirror(fl, d);
        ApplyLocal(mirror(fl, fx), endOfLoop, endOfLoop >= mirror(fl, fx), false);
        if (dead) return;
        const double begin = mirror(tl, 0.0);
        // Restarting needs the children back at their start. Consecutive yoyo loops meet at the
        // same point; after skipped loops they may not, and a silent move closes the gap.
        if (loopType != LoopType::Yoyo)
            RewindNested();
        else if (begin != endOfLoop)
            ApplyLocal(endOfLoop, begin, begin > endOfLoop, true);
        if (dead) return;
        const double target = mirror(tl, tx);
        ApplyLocal(begin, target, target > begin || (target == begin && atLoopStart), false);
        return;
    }
    // Backwards into an earlier loop.
    const double startOfLoop = mirror(fl, 0.0);
    ApplyLocal(mirror(fl, fx), startOfLoop, startOfLoop > mirror(fl, fx), false);
    if (dead) return;
    const double endOfEarlier = mirror(tl, d);
    // Puts the children at their end without running the sequence's callbacks, so the backward
    // pass has something to undo.
    if (loopType != LoopType::Yoyo) ApplyLocal(0.0, d, true, true);
    if (dead) return;
    const double target = mirror(tl, tx);
    ApplyLocal(endOfEarlier, target, target > endOfEarlier, false);
}

void SequenceCore::ApplyLocal(double from, double to, bool forward, bool silent) {
    if (forward) {
        if (to == from && !atLoopStart) return;
        // Remembered and cleared before any item runs, so the items at the very start are passed
        // once per loop.
        const bool fromStart = atLoopStart;
        atLoopStart = false;
        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            if (!it.tween) {
                if (silent) continue;
                // The range excludes from and includes to: a callback at 1.0 fires on the step 0.9
                // to 1.0 and not on 1.0 to 1.1.
                const bool passed = (it.start > from || (fromStart && it.start >= from)) && it.start <= to;
                if (passed) {
                    FireCallback(it.callback);
                    if (dead) return;
                }
                continue;
            }
            if (to < it.start) continue;
            MoveNested(*it.tween, std::min(to - it.start, it.length), true);
            if (dead) return;
        }
        return;
    }
    // Undone in reverse order, so when several children write the same value the earliest one has
    // the last word. The sequence's own callbacks do not run backwards.
    for (size_t i = items.size(); i-- > 0;) {
        Item& it = items[i];
        if (!it.tween || !it.tween->started) continue;
        // Still behind the playhead: it stays complete (going back to 0 goes before everything).
        const double end = it.start + it.length;
        if (it.tween->complete && (to > end || (to == end && to > 0.0))) continue;
        MoveNested(*it.tween, std::clamp(to - it.start, 0.0, it.length), false);
        if (dead) return;
    }
    if (to <= 0.0) atLoopStart = true;
}

void SequenceCore::RewindNested() {
    for (size_t i = items.size(); i-- > 0;) {
        Item& it = items[i];
        if (!it.tween || !it.tween->started) continue;
        MoveNested(*it.tween, 0.0, false);
        if (dead) return;
    }
    atLoopStart = true;
}

// Depth first, so a sequence inside a sequence hands over its own children too.
void SequenceCore::CollectNested(std::vector<TweenCore*>& out) {
    for (auto& it : items) {
        if (!it.tween) continue;
        out.push_back(it.tween);
        it.tween->CollectNested(out);
    }
}

}  // namespace Engine::Detail
