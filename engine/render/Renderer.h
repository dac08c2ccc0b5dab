#pragma once
// Renderers as components: what a model would draw, with state only (nothing is drawn).
//
// Materials: a renderer holds one shared material per slot. GetMaterial()/GetMaterials() give
// the renderer its own copies on first use (each a new material with its own instance id) and
// from then on return those copies, so changing them touches no other renderer. Setting shared
// materials drops the copies.
//
// Visibility: IsVisible() says whether a camera would draw it: enabled, its object active, at
// least one material, and inside a camera's view. Without cameras the view test is a flag that
// the camera code (or a test) sets; it defaults to in view.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderProperties.h"

namespace Engine {

class Renderer;

// Told when a renderer is made and when it goes (for caches kept by drawing code). Changes of
// a renderer's own drawing state (materials, property block, bounds, sprite colour, in-view
// flag) reach the object change listeners (Component::NotifyChanged).
class RendererListener {
public:
    virtual ~RendererListener() = default;
    // The renderer was appended to Renderer::All() (it is on no object yet).
    virtual void OnRendererAdded(Renderer& renderer) = 0;
    // The renderer is about to leave Renderer::All(): the last one takes its index.
    virtual void OnRendererRemoved(Renderer& renderer) = 0;
};

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    // Every renderer that exists (in no particular order; destroyed ones leave at release):
    // drawing walks this instead of every component.
    static const std::vector<Renderer*>& All();
    // This renderer's index in All() (it changes when another renderer goes).
    size_t RegistryIndex() const { return _registryIndex; }
    // Adding a listener twice adds it once.
    static void AddListener(RendererListener* listener);
    static void RemoveListener(RendererListener* listener);

    // ---- materials ----
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first slot (null without one).
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The renderer's own copy of the first slot's material, made on first use (null without one).
    Material* GetMaterial();
    // Own copies of every slot (empty slots stay empty).
    const std::vector<std::shared_ptr<Material>>& GetMaterials();
    // Puts materials in as this renderer's own (they are not copied again).
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    int MaterialCount() const { return static_cast<int>(_materials.size()); }
    // True when the slot holds a copy made for (or given to) this renderer.
    bool OwnsMaterial(int slot) const;

    // ---- property block ----
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    // Copies the renderer's block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return !_block.Empty(); }

    // ---- bounds and visibility ----
    // The mesh's box in the object's own space.
    Bounds LocalBounds() const { return _localBounds; }
    void SetLocalBounds(const Bounds& bounds) {
        _localBounds = bounds;
        NotifyChanged();
    }
    // The world-space box around the local one.
    Bounds WorldBounds() const;
    bool IsVisible() const;
    bool InCameraView() const { return _inCameraView; }
    void SetInCameraView(bool inView) {
        if (_inCameraView == inView) return;
        _inCameraView = inView;
        NotifyChanged();
    }

private:
    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _owned;
    MaterialPropertyBlock _block;
    Bounds _localBounds{glm::vec3(0.0f), glm::vec3(1.0f)};
    bool _inCameraView = true;
    size_t _registryIndex = 0;
};

class MeshRenderer : public Renderer {};

class SkinnedMeshRenderer : public Renderer {};

// A flat sprite with a tint colour. The sprite is a key in the texture registry
// (engine/image/TextureRegistry.h); empty for none (the quad in its colour).
class SpriteRenderer : public Renderer {
public:
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) {
        _sprite = std::move(sprite);
        NotifyChanged();
    }
    glm::vec4 Color() const { return _color; }
    void SetColor(const glm::vec4& color) {
        _color = color;
        NotifyChanged();
    }

private:
    std::string _sprite;
    glm::vec4 _color{1.0f};
};

}  // namespace Engine
