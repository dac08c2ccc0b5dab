#pragma once
// Time since a mark, exact across runs. The game time is a running sum of doubles: the same
// frames, begun at a different absolute time, round differently, so spans measured on it
// ("now - then", "now >= then + delay") and single-precision copies of it differ by a few ulps
// between two runs that started their work at different moments. The mark clock instead sums
// each frame's scaled delta rounded to whole nanoseconds: a sequence of equal frames after a mark
// measures bit-equal, whatever ran before it. Setting the mark also restarts the fixed steps'
// phase, so that equal frames after it run the fixed steps on the same frames.
#include <cstdint>

namespace Engine {

class TimeMark {
public:
    // Restarts the clock at zero, now. The first fixed step after it runs once a whole fixed
    // delta of frames has passed.
    static void Set();
    // How many marks were set since the loop started (the frame loop follows it).
    static uint64_t Count();
    // Scaled seconds since the mark (since the loop's start while none was set). Inside a fixed
    // step: the fixed steps run since the mark times the fixed delta.
    static double Since();
    // Fixed steps begun since the mark (the current one included while inside a step).
    static int64_t FixedStepsSince();
    // Scaled game time since the loop's start in whole nanoseconds (each frame's scaled delta
    // rounded): a span between two readings is exact. Routine waits are measured on it.
    static int64_t GameNanoseconds();
    // This frame's scaled delta in whole nanoseconds.
    static int64_t DeltaNanoseconds();
    // `seconds` in whole nanoseconds (rounded to the nearest).
    static int64_t ToNanoseconds(double seconds);
};

}  // namespace Engine
