#pragma once
// A material: a named set of shader values for one shader. Materials are shared by the
// renderers that use them; a renderer's own copy (Renderer::GetMaterial) changes only that
// renderer. Each material, copies included, has its own instance id.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/ShaderProperties.h"

namespace Engine {

class Material : public Object, public ShaderProperties {
public:
    Material(std::string name, std::string shaderName) : _name(std::move(name)), _shaderName(std::move(shaderName)) {}
    // A copy is a new material with its own instance id: use Copy.
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(std::string name, std::string shaderName);
    // A copy with every value and the same shader, named "<name> (Instance)".
    static std::shared_ptr<Material> Copy(const Material& source);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& ShaderName() const { return _shaderName; }
    void SetShaderName(std::string shaderName) { _shaderName = std::move(shaderName); }

    // The drawing order of the material among all materials (lower first): the opaque range
    // starts at Geometry, see-through materials at Transparent. Copies keep it.
    // The main texture ("_MainTex", by its registry key), drawn with the "_MainTex" offset and
    // scale (SetTextureOffset / SetTextureScale).
    static constexpr const char* MainTextureName = "_MainTex";
    const std::string& MainTexture() const { return GetTexture(MainTextureName); }
    void SetMainTexture(std::string key) { SetTexture(MainTextureName, std::move(key)); }

    // The flash: "_FlashAmount" (0..1) blends what the material draws towards "_FlashColor"
    // (white when not set; its alpha scales the amount), over the shading and the tint. Read
    // like every value: the renderer's property block first, then its first material.
    static constexpr const char* FlashAmountName = "_FlashAmount";
    static constexpr const char* FlashColorName = "_FlashColor";

    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
    int RenderQueue() const { return _renderQueue; }
    void SetRenderQueue(int queue) { _renderQueue = queue; }

private:
    std::string _name;
    std::string _shaderName;
    int _renderQueue = Geometry;
};

}  // namespace Engine
