/*
 * Stores named shader values in one flat list per kind and finds them by comparing names from the
 * front. SetFloatArray and Clear raise a change counter shared by all instances, even when the
 * contents end up the same.
 */
#include "engine/render/ShaderProperties.h"

namespace Engine {

void ShaderProperties::SetFloatArray(std::string_view name, const std::vector<float>& values) {
    s_changeCount.fetch_add(1, std::memory_order_relaxed);
    for (auto& e : _arrays)
        if (e.first == name) {
            // Copies into the vector already held, so its capacity is reused when the new array
            // fits.
            e.second.assign(values.begin(), values.end());
            return;
        }
    _arrays.emplace_back(std::string(name), values);
}

const std::vector<float>& ShaderProperties::GetFloatArray(std::string_view name) const {
    // Static, because a reference is returned. A reference to a stored array holds only until that
    // array is rewritten, another name is added or Clear() runs.
    static const std::vector<float> empty;
    const auto* v = Find(_arrays, name);
    return v ? *v : empty;
}

const std::string& ShaderProperties::GetTexture(std::string_view name) const {
    static const std::string none;
    const auto* v = Find(_textures, name);
    return v ? *v : none;
}

bool ShaderProperties::HasProperty(std::string_view name) const {
    return Find(_floats, name) || Find(_ints, name) || Find(_colors, name) || Find(_vectors, name) ||
           Find(_arrays, name) || Find(_textures, name) || Find(_offsets, name) || Find(_scales, name);
}

bool ShaderProperties::Empty() const {
    return _floats.empty() && _ints.empty() && _colors.empty() && _vectors.empty() && _arrays.empty() &&
           _textures.empty() && _offsets.empty() && _scales.empty();
}

void ShaderProperties::Clear() {
    s_changeCount.fetch_add(1, std::memory_order_relaxed);
    _floats.clear();
    _ints.clear();
    _colors.clear();
    _vectors.clear();
    _arrays.clear();
    _textures.clear();
    _offsets.clear();
    _scales.clear();
}

}  // namespace Engine
