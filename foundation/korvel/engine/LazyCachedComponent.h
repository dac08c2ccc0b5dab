#pragma once
// A component lookup made once: Get looks the component up on its owner the first time and
// then keeps answering from the cache for as long as it is set, without looking again. Once
// the cached component has been destroyed the cache answers null (never a dangling pointer)
// until Uncache forgets it.
#include <stdexcept>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/korvel/engine/TypeName.h"

namespace Korvel::Engine {

template <class T>
class LazyCachedComponent {
public:
    T* Get(const ::Engine::GameObject& owner) {
        if (_isCached) return _cached.Get();
        T* found = owner.GetComponent<T>();
        if (!found)
            throw std::runtime_error("Cannot GetComponent of type " + TypeName(typeid(T)) + " from " + owner.Name());
        _cached = ::Engine::Handle<T>(found);
        _isCached = true;
        return found;
    }
    T* Get(const ::Engine::Component& owner) { return Get(owner.GetGameObject()); }

    bool IsCached() const { return _isCached; }
    void Uncache() {
        _cached.Reset();
        _isCached = false;
    }

private:
    ::Engine::Handle<T> _cached;
    bool _isCached = false;
};

}  // namespace Korvel::Engine
