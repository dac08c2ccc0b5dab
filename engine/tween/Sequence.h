#pragma once
// A sequence: a tween made of tweens and callbacks placed on one timeline. Nested tweens are
// owned by the sequence: they no longer play on their own, follow the sequence's playhead
// (forward, backwards, loops, rewind, complete) and die with it.
//
// Placement: Append puts a tween at the current end of the sequence; Join puts it at the
// start of the last appended or inserted one (so they run together); Insert puts it at a
// given time. A nested tween's own delay shifts its place. Intervals add empty time at the
// end (AppendInterval) or the start (PrependInterval, which moves everything later). Nested
// tweens read their start values when the playhead first reaches them.
//
// Callbacks fire when the playhead passes them going forward (playing, completing or jumping),
// never when it goes backwards. A sequence takes tweens only until it starts; a tween goes
// into one sequence at most, before it has started, with its loops, delay and duration (for a
// nested sequence: all of its content) already set: its place is measured when it goes in.
#include <functional>

#include "engine/tween/Tween.h"

namespace Engine {

class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    Sequence(uint32_t slot, uint64_t id) : Tween(slot, id) {}
    Detail::SequenceCore* Open(const char* operation) const;
    Detail::TweenCore* Adopt(Detail::SequenceCore& sequence, const Tween& tween, const char* operation) const;
};

}  // namespace Engine
