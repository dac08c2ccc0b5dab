#pragma once
// Helpers over every renderer of an object tree: collecting them, and writing one float of
// their property blocks (the material animations' alphas and flash amount).
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace Engine::RendererUtils {

// The renderers of `root` and of everything under it, inactive objects included, in tree order.
std::vector<Renderer*> GetRenderers(const GameObject& root);

// Writes `value` under `name` into each renderer's property block (null entries skipped).
void SetFloat(const std::vector<Renderer*>& renderers, std::string_view name, float value);

}  // namespace Engine::RendererUtils
