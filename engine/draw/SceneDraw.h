#pragma once
// The 3D part of a frame: every camera's view of the renderers, into a draw list.
//
// Cameras draw by depth (lower first; equal depths in creation order) into their pixel
// rectangles; the first one clears the whole screen to its background colour. Per camera:
// renderers that are enabled, on active objects and have a material, and whose box lies
// in the camera's view (frustum culling), are drawn back to front by the depth of their
// box's centre. A MeshRenderer draws its MeshFilter's mesh, without one the box of its
// local bounds (a SkinnedMeshRenderer too); a SpriteRenderer draws a quad. Faces turned
// away are dropped (not for quads), faces crossing the near plane are clipped to it.
//
// Colour: "_Color" from the property block, else from the first material, else grey (white
// for sprites); a sprite's colour multiplies it. Alpha is multiplied by "_Opacity" (when set); "_TintColor"
// (when set) is blended over the shaded colour by its alpha, then the flash ("_FlashAmount",
// 0..1, towards "_FlashColor" or white, see Material.h) over that. Faces are shaded flat by the
// first lit directional light: ambient + (1 - ambient) × the light's colour × intensity ×
// the cosine to the light, so a face turned to the light shows its own colour. Without a
// directional light faces show their colour unshaded.
//
// Textures: a MeshRenderer whose "_MainTex" (property block first, then the first material)
// names a registered picture samples it by its mesh's coordinates through the "_MainTex"
// scale and offset, repeating; a SpriteRenderer shows its sprite once over the quad. The
// shaded colour tints the texel. A key that is not registered draws as without a texture;
// one registered without pixels (a picture that failed to decode) draws nothing.
//
// Particles: every live particle of an active particle system is a square facing the camera
// (ParticleSystem::CollectParticles gives its place, size, rotation and colour), unlit,
// showing the system's sprite when it has one. They are sorted by depth with the renderers
// and drawn back to front with them.
//
// Each renderer considered gets its in-view flag (Renderer::InCameraView) set to whether
// any camera drew it this frame.
#include <vector>

#include <glm/glm.hpp>

#include "engine/draw/DrawList.h"

namespace Engine {
class Camera;
class Renderer;
}  // namespace Engine

namespace Engine::Draw {

// The colour a renderer is drawn with before shading and tint (alpha included).
glm::vec4 BaseColor(const Renderer& renderer);

struct SceneStats {
    int renderers = 0;  // drawable renderers looked at (per camera)
    int drawn = 0;      // of those, inside a camera's view
    int triangles = 0;  // triangles added
};

// The cameras in the order they draw.
std::vector<Camera*> CamerasInDrawOrder();

// Draws the cameras' views (in the order given) into `list`. Without cameras the list is
// cleared to black.
SceneStats DrawScene(DrawList& list, const std::vector<Camera*>& cameras);

// The same by a walk over every renderer, without the chunk cache (SceneCache.h), which it
// leaves as it is: for comparisons.
SceneStats DrawSceneUncached(DrawList& list, const std::vector<Camera*>& cameras);

}  // namespace Engine::Draw
