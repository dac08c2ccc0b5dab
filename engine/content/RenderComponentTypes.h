#pragma once
// Component types of the engine's renderers that content may name:
//
//   {"type": "MeshRenderer", "mesh": "Cylinder", "color": [1, 0.4, 0, 1]}
//
// "mesh" is a primitive ("Cube", the default, "Sphere", "Cylinder", "Quad"); "color" the
// material's "_Color" (RGBA 0..1, white by default). Idempotent.
namespace Engine::Content {

void RegisterRenderComponentTypes();

}  // namespace Engine::Content
