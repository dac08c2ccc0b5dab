#pragma once
// Named shader values as a material or a property block holds them: floats, integers,
// colours, vectors, float arrays, textures (by their key in the texture registry) and texture
// offsets and scales. Reading a value that was
// never written gives 0 (a scale gives 1). Writing an existing name does not allocate.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class ShaderProperties {
public:
    void SetFloat(std::string_view name, float value) { Set(_floats, name, value); }
    float GetFloat(std::string_view name) const { return Get(_floats, name, 0.0f); }
    bool HasFloat(std::string_view name) const { return Find(_floats, name) != nullptr; }

    void SetInt(std::string_view name, int value) { Set(_ints, name, value); }
    int GetInt(std::string_view name) const { return Get(_ints, name, 0); }
    bool HasInt(std::string_view name) const { return Find(_ints, name) != nullptr; }

    // RGBA.
    void SetColor(std::string_view name, const glm::vec4& value) { Set(_colors, name, value); }
    glm::vec4 GetColor(std::string_view name) const { return Get(_colors, name, glm::vec4(0.0f)); }
    bool HasColor(std::string_view name) const { return Find(_colors, name) != nullptr; }

    void SetVector(std::string_view name, const glm::vec4& value) { Set(_vectors, name, value); }
    glm::vec4 GetVector(std::string_view name) const { return Get(_vectors, name, glm::vec4(0.0f)); }
    bool HasVector(std::string_view name) const { return Find(_vectors, name) != nullptr; }

    void SetFloatArray(std::string_view name, const std::vector<float>& values);
    // Empty when never written.
    const std::vector<float>& GetFloatArray(std::string_view name) const;
    bool HasFloatArray(std::string_view name) const { return Find(_arrays, name) != nullptr; }

    // A texture by its key in the texture registry (engine/image/TextureRegistry.h); an empty
    // key when never written.
    void SetTexture(std::string_view name, std::string key) { Set(_textures, name, std::move(key)); }
    const std::string& GetTexture(std::string_view name) const;
    bool HasTexture(std::string_view name) const { return Find(_textures, name) != nullptr; }

    void SetTextureOffset(std::string_view texture, const glm::vec2& offset) { Set(_offsets, texture, offset); }
    glm::vec2 GetTextureOffset(std::string_view texture) const { return Get(_offsets, texture, glm::vec2(0.0f)); }
    void SetTextureScale(std::string_view texture, const glm::vec2& scale) { Set(_scales, texture, scale); }
    glm::vec2 GetTextureScale(std::string_view texture) const { return Get(_scales, texture, glm::vec2(1.0f)); }

    // Any kind of value under that name.
    bool HasProperty(std::string_view name) const;
    bool Empty() const;
    void Clear();

    // Counts the writes to any material or property block so far (caches of values read
    // from materials compare it).
    static uint64_t ChangeCount() { return s_changeCount.load(std::memory_order_relaxed); }

private:
    template <class T>
    using Table = std::vector<std::pair<std::string, T>>;

    template <class T>
    static const T* Find(const Table<T>& table, std::string_view name) {
        for (auto& e : table)
            if (e.first == name) return &e.second;
        return nullptr;
    }
    template <class T>
    static void Set(Table<T>& table, std::string_view name, const T& value) {
        s_changeCount.fetch_add(1, std::memory_order_relaxed);
        for (auto& e : table)
            if (e.first == name) {
                e.second = value;
                return;
            }
        table.emplace_back(std::string(name), value);
    }
    template <class T>
    static T Get(const Table<T>& table, std::string_view name, T fallback) {
        const T* v = Find(table, name);
        return v ? *v : fallback;
    }

    Table<float> _floats;
    Table<int> _ints;
    Table<glm::vec4> _colors;
    Table<glm::vec4> _vectors;
    Table<std::vector<float>> _arrays;
    Table<std::string> _textures;
    Table<glm::vec2> _offsets;
    Table<glm::vec2> _scales;
    static inline std::atomic<uint64_t> s_changeCount{0};
};

// Per-renderer overrides of material values, applied without copying the materials.
class MaterialPropertyBlock : public ShaderProperties {};

}  // namespace Engine
