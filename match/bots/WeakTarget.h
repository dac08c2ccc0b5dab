#pragma once
// A target slot that reads as none once its object is destroyed: the pointer is kept with a
// weak handle to the entity's engine component.
#include "contracts/bots/IAIWeightEntity.h"
#include "engine/core/Handle.h"

namespace Ruvo::Match::Bots {

template <class T>
class WeakTarget {
public:
    WeakTarget() = default;
    WeakTarget(T* target) { Set(target); }
    void Set(T* target) {
        _target = target;
        _handle = target ? Engine::Handle<Engine::Component>(&static_cast<IAIWeightEntity*>(target)->WeightComponent())
                         : Engine::Handle<Engine::Component>();
    }
    T* Get() const { return _target && _handle ? _target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* _target = nullptr;
    Engine::Handle<Engine::Component> _handle;
};

}  // namespace Ruvo::Match::Bots
