#pragma once
// Kills a tween and a sequence, without completing them, when its object is destroyed.
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

namespace Ruvo::Utils {

class TweenKiller : public Engine::Component {
public:
    void SetTweenToKill(const Engine::Tween& tween) { _tweenToKill = tween; }
    void SetSequenceToKill(const Engine::Sequence& sequence) { _sequenceToKill = sequence; }
    void OnDestroy() override {
        _tweenToKill.Kill();
        _sequenceToKill.Kill();
    }

private:
    Engine::Tween _tweenToKill;
    Engine::Sequence _sequenceToKill;
};

}  // namespace Ruvo::Utils
