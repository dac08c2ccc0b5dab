/*
 * Keeps the process-wide list of renderers and each one's material slots, property block and
 * bounds. Construction appends to the list and destruction swaps out of it, with listeners told at
 * both ends. _materials and _owned run in parallel: a false flag marks a shared material, which
 * GetMaterial and GetMaterials replace with a copy before handing it out, and a true flag marks
 * the renderer's own.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace Engine {
namespace {
std::vector<Renderer*>& RendererRegistry() {
    // Never destroyed: objects may still be released while the process exits.
    static auto* all = new std::vector<Renderer*>();
    return *all;
}
// Left allocated like the registry, because renderer destructors walk this list too.
std::vector<RendererListener*>& Listeners() {
    static auto* all = new std::vector<RendererListener*>();
    return *all;
}
}  // namespace

Renderer::Renderer() {
    _registryIndex = RendererRegistry().size();
    RendererRegistry().push_back(this);
    // This runs before any derived constructor, so a listener sees only the base part here; in the
    // destructor the derived part is likewise already gone.
    for (RendererListener* l : Listeners()) l->OnRendererAdded(*this);
}

Renderer::~Renderer() {
    for (RendererListener* l : Listeners()) l->OnRendererRemoved(*this);
    auto& all = RendererRegistry();
    // Swap with the last one: constant time however many renderers there are.
    all[_registryIndex] = all.back();
    // The moved renderer must learn its new index, or its own removal would overwrite the wrong
    // entry. With four renderers, removing index 1 moves the one at 3 to 1. Removing the last one
    // just assigns it to itself before the pop.
    all[_registryIndex]->_registryIndex = _registryIndex;
    all.pop_back();
}

const std::vector<Renderer*>& Renderer::All() { return RendererRegistry(); }

void Renderer::AddListener(RendererListener* listener) {
    auto& all = Listeners();
    if (listener && std::find(all.begin(), all.end(), listener) == all.end()) all.push_back(listener);
}

void Renderer::RemoveListener(RendererListener* listener) {
    auto& all = Listeners();
    all.erase(std::remove(all.begin(), all.end(), listener), all.end());
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    // Every slot counts as shared again, so the next GetMaterial makes a fresh copy.
    _owned.assign(_materials.size(), false);
    NotifyChanged();
}

std::shared_ptr<Material> Renderer::SharedMaterial() const { return _materials.empty() ? nullptr : _materials.front(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _owned.push_back(false);
    } else {
        _materials[0] = std::move(material);
        _owned[0] = false;
    }
    NotifyChanged();
}

Material* Renderer::GetMaterial() {
    if (_materials.empty() || !_materials[0]) return nullptr;
    // The flag makes the copy happen once; later calls return the same material and notify nobody.
    if (!_owned[0]) {
        _materials[0] = Material::Copy(*_materials[0]);
        _owned[0] = true;
        NotifyChanged();
    }
    return _materials[0].get();
}

const std::vector<std::shared_ptr<Material>>& Renderer::GetMaterials() {
    for (size_t i = 0; i < _materials.size(); ++i) {
        if (!_materials[i] || _owned[i]) continue;
        _materials[i] = Material::Copy(*_materials[i]);
        _owned[i] = true;
        NotifyChanged();
    }
    return _materials;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _owned.assign(_materials.size(), true);
    NotifyChanged();
}

bool Renderer::OwnsMaterial(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_owned.size()) && _owned[static_cast<size_t>(slot)];
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    _block = block;
    NotifyChanged();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }

Bounds Renderer::WorldBounds() const {
    return _localBounds.Transformed(GetGameObject().GetTransform().LocalToWorldMatrix());
}

bool Renderer::IsVisible() const {
    if (!IsActiveAndEnabled() || !_inCameraView) return false;
    return std::any_of(_materials.begin(), _materials.end(), [](auto& m) { return m != nullptr; });
}

}  // namespace Engine
