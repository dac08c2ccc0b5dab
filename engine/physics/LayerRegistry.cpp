/*
 * Keeps one optional name per physics layer in a fixed array and scans it to turn names into layer
 * numbers and masks.
 */
#include "engine/physics/LayerRegistry.h"

#include <stdexcept>

namespace Engine::Physics {

void LayerRegistry::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= LayerCount)
        throw std::out_of_range("LayerRegistry::SetName: layer " + std::to_string(layer) + " is outside 0..31");
    if (!name.empty()) {
        int existing = IndexOf(name);
        // Giving a layer the name it already has is allowed.
        if (existing >= 0 && existing != layer)
            throw std::invalid_argument("LayerRegistry::SetName: \"" + name + "\" already names layer " +
                                        std::to_string(existing));
    }
    _names[static_cast<size_t>(layer)] = std::move(name);
}

const std::string& LayerRegistry::Name(int layer) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    if (layer < 0 || layer >= LayerCount) return none;
    return _names[static_cast<size_t>(layer)];
}

int LayerRegistry::IndexOf(std::string_view name) const {
    // An empty name would otherwise match the first unnamed layer.
    if (name.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i)
        if (_names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

LayerMask LayerRegistry::Mask(std::initializer_list<std::string_view> names) const {
    LayerMask mask = NoLayers;
    // An unknown name gives -1, for which LayerBit returns no bits. Names of layers 3 and 5 give 8
    // | 32 = 40.
    for (std::string_view n : names) mask |= LayerBit(IndexOf(n));
    return mask;
}

void LayerRegistry::Clear() {
    for (auto& n : _names) n.clear();
}

}  // namespace Engine::Physics
