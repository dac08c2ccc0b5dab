#pragma once
// Helpers over every renderer of an object tree: collecting them, and writing one value of
// their property blocks (the material animations' alphas and flash amount and colour).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace Engine::RendererUtils {

// The renderers of `root` and of everything under it, inactive objects included, in tree order.
std::vector<Renderer*> GetRenderers(const GameObject& root);

// A model's drawn renderers: the skinned mesh renderers under `root` (root included, inactive
// objects searched), then the plain mesh renderers the same way; of each kind only those whose
// object is active in the hierarchy.
std::vector<Renderer*> GetActiveModelRenderers(const GameObject& root);

// Materials by shader name, then by the instance id of the shared material they were copied from.
using MaterialsByShader = std::unordered_map<std::string, std::unordered_map<uint64_t, std::shared_ptr<Material>>>;

// Gives every renderer its own copies of the materials whose shader is one of `shaderNames`
// (renderers sharing a material share one copy) and keeps its other materials as they are. A
// missing material logs "Material is missing in index <slot>" and its slot stays empty. The
// copies are returned by shader name and source material id.
MaterialsByShader CopyMaterialsByShader(const std::vector<Renderer*>& renderers, const std::set<std::string>& shaderNames);

// Writes `value` under `name` into each renderer's property block (null entries skipped).
void SetFloat(const std::vector<Renderer*>& renderers, std::string_view name, float value);
// The same for a colour.
void SetColor(const std::vector<Renderer*>& renderers, std::string_view name, const glm::vec4& value);

}  // namespace Engine::RendererUtils
