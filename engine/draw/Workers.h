#pragma once
// A few threads that drawing shares one frame's independent pieces of work out to.
//
// `Run(parts, f)` calls f(0) … f(parts - 1), each exactly once, on the calling thread and
// the worker threads, and returns when every call has returned. Callers split work so
// that the result does not depend on which thread ran which part (each part writes only
// its own output, merged in part order afterwards), so a frame is drawn the same whatever
// the thread count. The parts only read the scene: nothing else runs while drawing waits.
// An exception from a part is rethrown by Run (the first one caught) after all parts end.
// Run called from inside a part runs its parts one after another on that thread.
#include <cstddef>
#include <functional>

namespace Engine::Draw {

class Workers {
public:
    // Threads used by Run, the caller included (at least 1). Default: the machine's
    // hardware threads, at most 4 (more gave nothing measurable on a frame's work).
    static size_t Count();
    // 1 runs everything on the calling thread. Takes effect at the next Run.
    static void SetCount(size_t count);
    static void Run(size_t parts, const std::function<void(size_t)>& part);
};

// The half-open range of part `part` when `n` items are split into `parts` near-equal runs.
inline void PartRange(size_t n, size_t parts, size_t part, size_t& begin, size_t& end) {
    begin = n * part / parts;
    end = n * (part + 1) / parts;
}

}  // namespace Engine::Draw
