#pragma once
// Components found by the name of their scene object, among `self`'s object and its
// descendants (the object first, then depth first), inactive ones too with `includeInactive`.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Pemrik::Extensions {

class ComponentExtensions {
public:
    // Throws std::runtime_error "Sequence contains no matching element" when there is none.
    template <class T>
    static T* GetNamedComponentInChildren(const Engine::Component& self, const std::string& name,
                                          bool includeInactive = false) {
        for (T* component : self.GetGameObject().GetComponentsInChildren<T>(includeInactive))
            if (component->GetGameObject().Name() == name) return component;
        throw std::runtime_error("Sequence contains no matching element");
    }

    template <class T>
    static std::vector<T*> GetNamedComponentsInChildren(const Engine::Component& self, const std::string& name,
                                                        bool includeInactive = false) {
        std::vector<T*> out;
        for (T* component : self.GetGameObject().GetComponentsInChildren<T>(includeInactive))
            if (component->GetGameObject().Name() == name) out.push_back(component);
        return out;
    }
};

}  // namespace Pemrik::Extensions
