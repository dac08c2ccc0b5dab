#pragma once
// Names of the physics layers, so game code can speak of "Players" rather than 8.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/physics/LayerMask.h"

namespace Engine::Physics {

class LayerRegistry {
public:
    // Names layer `layer` (0..31); an empty name clears it. A name may be given to one
    // layer only: naming a second layer the same throws, as does a layer out of range.
    void SetName(int layer, std::string name);
    // The name of `layer`, empty when unnamed or out of range.
    const std::string& Name(int layer) const;
    // The layer called `name`, or -1.
    int IndexOf(std::string_view name) const;
    // The mask of the named layers; unknown names add nothing.
    LayerMask Mask(std::initializer_list<std::string_view> names) const;
    void Clear();

private:
    std::array<std::string, LayerCount> _names;
};

}  // namespace Engine::Physics
