#include "engine/draw/SceneDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/draw/SceneCache.h"
#include "engine/draw/SceneSource.h"
#include "engine/draw/Workers.h"
#include "engine/image/TextureRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace Engine::Draw {
namespace {

using Detail::Source;

constexpr glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// What a textured renderer or a particle reads: its texture (none for a plain particle),
// the transform of its mesh's coordinates, and whether light shades it.
struct Surface {
    TextureSampler sampler;
    glm::vec2 uvScale{1.0f};
    glm::vec2 uvOffset{0.0f};
    bool unlit = false;

    bool Textured() const { return sampler.texture != nullptr; }
};

// One renderer (or particle) as a camera sees it.
struct Item {
    const Surface* surface;  // null for a plain renderer
    const Mesh* mesh;
    glm::mat4 modelView;
    float depth;
    glm::vec4 color;  // base colour with alpha
    glm::vec4 tint;   // "_TintColor", alpha 0 when none
    uint32_t index;   // the renderer's in Renderer::All(); particles after every renderer
};

struct MaterialColors {
    const Material* material = nullptr;
    glm::vec4 color{0.0f};
    glm::vec4 tint{0.0f};
    const Surface* surface = nullptr;
};

// A texture registry key as drawn: the sprite when registered with pixels; `hidden` when the
// key is registered without them (a picture that failed to decode: nothing is drawn).
// `seen` is set whenever a key is looked up (a frame that did so is not replayed).
bool FindSprite(const std::string& key, Image::Sprite& sprite, bool& hidden) {
    if (key.empty()) return false;
    const Image::TextureRegistry& registry = Image::TextureRegistry::Instance();
    sprite = registry.Find(key);
    if (!sprite.Empty()) return true;
    hidden = sprite.texture || registry.Contains(key);
    return false;
}

TextureSampler SamplerOf(const Image::Sprite& sprite, bool repeat) {
    return TextureSampler{sprite.texture, sprite.rect, repeat};
}

struct View {
    glm::mat4 view;
    bool ortho;
    float nearZ, farZ;
    float tx, ty;  // perspective: tan of the half angles; orthographic: half width and height
    Rect pixels;
    bool lit;
    glm::vec3 toLight;  // camera space, unit, towards the light
    glm::vec3 lightColor;
    glm::vec3 ambient;

    // Whether the box (centre `c`, half sizes `e` along the camera's axes) lies wholly
    // outside one of the view's planes.
    bool Outside(const glm::vec3& c, const glm::vec3& e) const {
        if (c.z + e.z < nearZ || c.z - e.z > farZ) return true;
        if (ortho) return c.x - e.x > tx || c.x + e.x < -tx || c.y - e.y > ty || c.y + e.y < -ty;
        // Side planes through the eye: x = ±z·tx and y = ±z·ty.
        if (c.x - e.x - c.z * tx - e.z * tx > 0.0f) return true;
        if (-(c.x + e.x) - c.z * tx - e.z * tx > 0.0f) return true;
        if (c.y - e.y - c.z * ty - e.z * ty > 0.0f) return true;
        if (-(c.y + e.y) - c.z * ty - e.z * ty > 0.0f) return true;
        return false;
    }

    glm::vec2 Project(const glm::vec3& p) const {
        float sx, sy;
        if (ortho) {
            sx = p.x / tx;
            sy = p.y / ty;
        } else {
            sx = p.x / (p.z * tx);
            sy = p.y / (p.z * ty);
        }
        return {pixels.x + (sx + 1.0f) * 0.5f * pixels.width, pixels.y + (sy + 1.0f) * 0.5f * pixels.height};
    }
};

// Looks a colour up in the property block first, then in the first material.
bool FindColor(const Renderer& r, const MaterialPropertyBlock* block, std::string_view name, glm::vec4& out) {
    if (block && block->HasColor(name)) {
        out = block->GetColor(name);
        return true;
    }
    const auto& mats = r.SharedMaterials();
    if (!mats.empty() && mats[0] && mats[0]->HasColor(name)) {
        out = mats[0]->GetColor(name);
        return true;
    }
    return false;
}

bool FindFloat(const Renderer& r, const MaterialPropertyBlock* block, std::string_view name, float& out) {
    if (block && block->HasFloat(name)) {
        out = block->GetFloat(name);
        return true;
    }
    const auto& mats = r.SharedMaterials();
    if (!mats.empty() && mats[0] && mats[0]->HasFloat(name)) {
        out = mats[0]->GetFloat(name);
        return true;
    }
    return false;
}

// The renderer's texture as a surface stored in `surfaces` (null for none); `hidden` when
// its key holds a picture without pixels.
const Surface* TextureOf(const Renderer& r, const MaterialPropertyBlock* b, const SpriteRenderer* sprite,
                         std::deque<Surface>* surfaces, bool& hidden, bool& keyed) {
    const Material* material = r.SharedMaterials().empty() ? nullptr : r.SharedMaterials()[0].get();
    const ShaderProperties* from = nullptr;
    std::string key;
    if (sprite) {
        key = sprite->Sprite();
    } else if (b && b->HasTexture(Material::MainTextureName)) {
        from = b;
    } else if (material && material->HasTexture(Material::MainTextureName)) {
        from = material;
    }
    if (from) key = from->GetTexture(Material::MainTextureName);
    if (key.empty()) return nullptr;
    keyed = true;
    Image::Sprite found;
    if (!FindSprite(key, found, hidden) || !surfaces) return nullptr;
    Surface& out = surfaces->emplace_back();
    // Sprites show their part of the texture once; mesh textures repeat (tiling by the scale).
    out.sampler = SamplerOf(found, !sprite);
    if (from) {
        out.uvScale = from->GetTextureScale(Material::MainTextureName);
        out.uvOffset = from->GetTextureOffset(Material::MainTextureName);
    }
    return &out;
}

void Colors(const Renderer& r, glm::vec4& color, glm::vec4& tint, std::deque<Surface>* surfaces = nullptr,
            const Surface** surface = nullptr, bool* keyed = nullptr) {
    MaterialPropertyBlock block;
    const MaterialPropertyBlock* b = nullptr;
    if (r.HasPropertyBlock()) {
        r.GetPropertyBlock(block);
        b = &block;
    }
    const auto* sprite = typeid(r) == typeid(MeshRenderer) ? nullptr : dynamic_cast<const SpriteRenderer*>(&r);
    color = sprite ? glm::vec4(1.0f) : kGrey;
    FindColor(r, b, "_Color", color);
    if (sprite) color *= sprite->Color();
    float opacity = 1.0f;
    if (FindFloat(r, b, "_Opacity", opacity)) color.a *= std::clamp(opacity, 0.0f, 1.0f);
    tint = glm::vec4(0.0f);
    if (FindColor(r, b, "_TintColor", tint)) tint.a = std::clamp(tint.a, 0.0f, 1.0f);
    float flash = 0.0f;
    if (FindFloat(r, b, Material::FlashAmountName, flash) && flash > 0.0f) {
        glm::vec4 flashColor(1.0f);
        FindColor(r, b, Material::FlashColorName, flashColor);
        const float f = std::clamp(flash, 0.0f, 1.0f) * std::clamp(flashColor.a, 0.0f, 1.0f);
        // The tint, then the flash over it, as one blend: mix(mix(c, tint, a), flash, f) is
        // mix(c, T, A) with A = 1 - (1 - a)(1 - f) and T = ((1 - f)·a·tint + f·flash) / A.
        const float a = 1.0f - (1.0f - tint.a) * (1.0f - f);
        if (a > 0.0f) {
            const glm::vec3 rgb = ((1.0f - f) * tint.a * glm::vec3(tint) + f * glm::vec3(flashColor)) / a;
            tint = glm::vec4(rgb, a);
        }
    }
    if (surface) {
        bool hidden = false, seen = false;
        *surface = TextureOf(r, b, sprite, surfaces, hidden, seen);
        if (hidden) color.a = 0.0f;
        if (keyed && seen) *keyed = true;
    }
}

glm::mat4 ViewMatrix(const Camera& camera) {
    const Transform& t = camera.GetTransform();
    return glm::mat4_cast(glm::conjugate(t.Rotation())) * glm::translate(glm::mat4(1.0f), -t.Position());
}

// Sutherland–Hodgman against z >= nearZ; `in` has 3 points, `out` room for 4.
int ClipNear(const glm::vec3* in, float nearZ, glm::vec3* out) {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3& a = in[i];
        const glm::vec3& b = in[(i + 1) % 3];
        const bool ain = a.z >= nearZ, bin = b.z >= nearZ;
        if (ain) out[n++] = a;
        if (ain != bin) {
            const float t = (nearZ - a.z) / (b.z - a.z);
            out[n++] = a + (b - a) * t;
        }
    }
    return n;
}

// The renderers are scattered over the heap and the walk below is bound by waiting for
// them: the objects it will read a few renderers ahead are fetched in stages (each stage
// reads only what the one before brought in).
inline void Prefetch(const std::vector<Renderer*>& all, size_t i, size_t end) {
    constexpr size_t kStep = 6;
    if (i + 3 * kStep < end) __builtin_prefetch(all[i + 3 * kStep]);
    if (i + 2 * kStep < end) {
        const Renderer* r = all[i + 2 * kStep];
        __builtin_prefetch(&r->GetGameObject());
        __builtin_prefetch(r->SharedMaterials().data());
    }
    if (i + kStep < end) {
        const GameObject& g = all[i + kStep]->GetGameObject();
        __builtin_prefetch(g.Components().data());
        __builtin_prefetch(reinterpret_cast<const char*>(&g.GetTransform()) + 64);
    }
    if (i + 1 < end) {
        const auto& components = all[i + 1]->GetGameObject().Components();
        if (!components.empty()) __builtin_prefetch(components.front().get());
    }
}

// Triangles of one part of the items, appended to the list in part order afterwards.
struct TriangleBuffer {
    VertexVector vertices;
    bool opaque = true;
    void clear() {
        vertices.clear();
        opaque = true;
    }
};

// How many parts a loop over `n` renderers is split into: small scenes stay on the calling
// thread; large ones get a few parts a thread so one slow thread does not hold the frame.
size_t PartsFor(size_t n) {
    constexpr size_t kMinPerPart = 1024;
    if (n < 2 * kMinPerPart || Workers::Count() == 1) return 1;
    return std::min(n / kMinPerPart, Workers::Count() * 4);
}

// The most vertices DrawItem writes for a mesh: a face the near plane cuts gives two triangles.
inline size_t MaxVertices(const Mesh& mesh) { return 2 * mesh.PositionIndices().size(); }

// Writes the item's triangles at `out`, which has room for MaxVertices of its mesh, and
// returns the number of vertices written.
size_t DrawItem(Vertex* out, const View& v, const Item& it) {
    const auto& positions = it.mesh->Positions();
    const auto& corners = it.mesh->PositionIndices();
    // Mirroring transforms turn the winding inside out.
    const glm::mat3 linear(it.modelView);
    const glm::vec3 offset(it.modelView[3]);
    const bool mirrored = glm::determinant(linear) < 0.0f;
    // Small meshes (boxes, quads, the usual case) keep their corners on the stack.
    constexpr size_t kSmall = 32;
    glm::vec3 camSmall[kSmall];
    glm::vec2 screenSmall[kSmall];
    glm::vec3* cam = camSmall;
    glm::vec2* screen = screenSmall;
    if (positions.size() > kSmall) {
        thread_local std::vector<glm::vec3> camLarge;
        thread_local std::vector<glm::vec2> screenLarge;
        camLarge.resize(positions.size());
        screenLarge.resize(positions.size());
        cam = camLarge.data();
        screen = screenLarge.data();
    }
    bool allInFront = true;
    for (size_t i = 0; i < positions.size(); ++i) {
        cam[i] = linear * positions[i] + offset;
        allInFront = allInFront && cam[i].z >= v.nearZ;
    }
    if (allInFront)
        for (size_t i = 0; i < positions.size(); ++i) screen[i] = v.Project(cam[i]);
    const glm::vec3 base(it.color);
    const bool lit = v.lit && !(it.surface && it.surface->unlit);
    Vertex* const start = out;
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        const uint32_t i0 = corners[t], i1 = corners[t + 1], i2 = corners[t + 2];
        glm::vec3 p[3] = {cam[i0], cam[i1], cam[i2]};
        glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        if (mirrored) n = -n;
        const bool back = v.ortho ? n.z >= 0.0f : glm::dot(n, p[0]) >= 0.0f;
        if (back && !it.mesh->DoubleSided()) continue;
        glm::vec3 rgb = base;
        if (lit) {
            const float len = glm::length(n);
            float cosine = len > 0.0f ? glm::dot(n, v.toLight) / len : 0.0f;
            if (back) cosine = -cosine;  // the other side of a two-sided face
            const glm::vec3 shade = v.ambient + (glm::vec3(1.0f) - v.ambient) * v.lightColor * std::max(cosine, 0.0f);
            rgb *= glm::clamp(shade, glm::vec3(0.0f), glm::vec3(1.0f));
        }
        if (it.tint.a > 0.0f) rgb = glm::mix(rgb, glm::vec3(it.tint), it.tint.a);
        const glm::vec4 color(glm::clamp(rgb, glm::vec3(0.0f), glm::vec3(1.0f)), it.color.a);
        if (allInFront) {
            out[0] = Vertex{screen[i0], color};
            out[1] = Vertex{screen[i1], color};
            out[2] = Vertex{screen[i2], color};
            out += 3;
            continue;
        }
        glm::vec3 clipped[4];
        const glm::vec3* poly = p;
        int count = 3;
        if (p[0].z < v.nearZ || p[1].z < v.nearZ || p[2].z < v.nearZ) {
            count = ClipNear(p, v.nearZ, clipped);
            poly = clipped;
        }
        if (count < 3) continue;
        const glm::vec2 s0 = v.Project(poly[0]);
        glm::vec2 prev = v.Project(poly[1]);
        for (int i = 2; i < count; ++i) {
            const glm::vec2 s = v.Project(poly[i]);
            out[0] = Vertex{s0, color};
            out[1] = Vertex{prev, color};
            out[2] = Vertex{s, color};
            out += 3;
            prev = s;
        }
    }
    return size_t(out - start);
}

// Sutherland–Hodgman against z >= nearZ with the texture coordinates; `in` has 3 corners,
// `out` room for 4.
int ClipNearTextured(const glm::vec3* in, const glm::vec2* uvIn, float nearZ, glm::vec3* out, glm::vec2* uvOut) {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const bool ain = in[i].z >= nearZ, bin = in[j].z >= nearZ;
        if (ain) {
            uvOut[n] = uvIn[i];
            out[n++] = in[i];
        }
        if (ain != bin) {
            const float t = (nearZ - in[i].z) / (in[j].z - in[i].z);
            uvOut[n] = uvIn[i] + (uvIn[j] - uvIn[i]) * t;
            out[n++] = in[i] + (in[j] - in[i]) * t;
        }
    }
    return n;
}

// A textured item's triangles, appended to `out`: the same faces, shading and clipping as
// DrawItem, each corner with its mesh coordinates (through the surface's scale and offset)
// and its perspective weight.
void DrawItemTextured(std::vector<TexVertex>& out, const View& v, const Item& it) {
    const Mesh& mesh = *it.mesh;
    const auto& vertices = mesh.Vertices();
    const auto& tris = mesh.Triangles();
    const auto& uvs = mesh.UV();
    const Surface& surface = *it.surface;
    const glm::mat3 linear(it.modelView);
    const glm::vec3 offset(it.modelView[3]);
    const bool mirrored = glm::determinant(linear) < 0.0f;
    const bool lit = v.lit && !surface.unlit;
    auto weight = [&](const glm::vec3& p) { return v.ortho ? 1.0f : 1.0f / p.z; };
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        glm::vec3 p[3];
        glm::vec2 uv[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = tris[t + size_t(k)];
            p[k] = linear * vertices[i] + offset;
            uv[k] = (uvs.empty() ? glm::vec2(0.0f) : uvs[i]) * surface.uvScale + surface.uvOffset;
        }
        glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        if (mirrored) n = -n;
        const bool back = v.ortho ? n.z >= 0.0f : glm::dot(n, p[0]) >= 0.0f;
        if (back && !mesh.DoubleSided()) continue;
        glm::vec3 rgb(it.color);
        if (lit) {
            const float len = glm::length(n);
            float cosine = len > 0.0f ? glm::dot(n, v.toLight) / len : 0.0f;
            if (back) cosine = -cosine;
            const glm::vec3 shade = v.ambient + (glm::vec3(1.0f) - v.ambient) * v.lightColor * std::max(cosine, 0.0f);
            rgb *= glm::clamp(shade, glm::vec3(0.0f), glm::vec3(1.0f));
        }
        if (it.tint.a > 0.0f) rgb = glm::mix(rgb, glm::vec3(it.tint), it.tint.a);
        const glm::vec4 color(glm::clamp(rgb, glm::vec3(0.0f), glm::vec3(1.0f)), it.color.a);
        glm::vec3 clipped[4];
        glm::vec2 clippedUv[4];
        const glm::vec3* poly = p;
        const glm::vec2* polyUv = uv;
        int count = 3;
        if (p[0].z < v.nearZ || p[1].z < v.nearZ || p[2].z < v.nearZ) {
            count = ClipNearTextured(p, uv, v.nearZ, clipped, clippedUv);
            poly = clipped;
            polyUv = clippedUv;
        }
        for (int i = 2; i < count; ++i)
            for (int k : {0, i - 1, i})
                out.push_back(TexVertex{v.Project(poly[k]), polyUv[k], weight(poly[k]), color});
    }
}

// Per-part outputs of the frame. Kept from frame to frame (cleared, not freed): a large
// scene's buffers run to megabytes, and fresh ones cost a page fault per page each frame.
struct Scratch {
    std::vector<std::vector<Source>> sourcesOf;
    std::vector<std::vector<Item>> itemsOf;
    std::vector<int> drawnOf;
    std::vector<std::pair<float, const Item*>> order;
    std::vector<TriangleBuffer> trianglesOf;
    std::vector<std::deque<Surface>> surfacesOf;  // per part: the surfaces its items point at
    std::vector<uint8_t> keyedOf;                 // per part: a texture key was looked up
    // The camera's particles: their items and surfaces, and their places back to front.
    std::vector<Particle> particles;
    std::vector<Item> particleItems;
    std::deque<Surface> particleSurfaces;
    std::vector<TexVertex> texVertices;

    template <class T> static void Parts(std::vector<T>& parts, size_t n) {
        if (parts.size() < n) parts.resize(n);
        for (auto& p : parts) p.clear();
    }
};

const Light* FirstDirectionalLight() {
    for (Light* l : Light::All())
        if (l->Type() == LightType::Directional && l->IsLit()) return l;
    return nullptr;
}

View MakeView(const Camera& camera, const Light* light) {
    View v;
    v.view = ViewMatrix(camera);
    v.ortho = camera.Orthographic();
    v.nearZ = camera.NearClipPlane();
    v.farZ = camera.FarClipPlane();
    const float aspect = camera.Aspect();
    if (v.ortho) {
        v.ty = camera.OrthographicSize();
        v.tx = v.ty * aspect;
    } else {
        v.ty = std::tan(glm::radians(camera.FieldOfView()) * 0.5f);
        v.tx = v.ty * aspect;
    }
    v.pixels = camera.PixelRect();
    v.lit = light != nullptr;
    if (light) {
        v.toLight = -glm::normalize(glm::mat3(v.view) * light->GetTransform().Forward());
        v.lightColor = glm::vec3(light->Color()) * light->Intensity();
    } else {
        v.toLight = glm::vec3(0.0f);
        v.lightColor = glm::vec3(0.0f);
    }
    v.ambient = glm::clamp(glm::vec3(RenderSettings::AmbientLight()), glm::vec3(0.0f), glm::vec3(1.0f));
    return v;
}

bool SameView(const View& a, const View& b) {
    return a.view == b.view && a.ortho == b.ortho && a.nearZ == b.nearZ && a.farZ == b.farZ && a.tx == b.tx &&
           a.ty == b.ty && a.pixels == b.pixels && a.lit == b.lit && a.toLight == b.toLight &&
           a.lightColor == b.lightColor && a.ambient == b.ambient;
}

std::optional<Rect> ClipOf(const View& v, const DrawList& list) {
    const Rect full(0, 0, float(list.Width()), float(list.Height()));
    return v.pixels == full ? std::nullopt : std::optional<Rect>(v.pixels);
}

// The colours of the last few shared materials without values of their own, kept for a frame.
struct RecentColors {
    std::array<MaterialColors, 4> recent{};
    size_t next = 0;
    std::deque<Surface>* surfaces = nullptr;  // where this part's surfaces are kept for the frame
    bool keyed = false;                       // a texture key was looked up
};

// The camera's item for a source: false when the box is outside the view. `it` is filled
// only when inside; `shared` (a callable) gives the first material when the colours are that
// material's alone, else null.
template <class Shared>
bool Look(const View& v, const Source& src, uint32_t index, Shared&& shared, RecentColors& colors, Item& it) {
    const glm::mat4 mv = v.view * src.model;
    // The mesh's box in camera space: its centre, and the half sizes the box's axes span
    // along the camera's.
    const Bounds& local = src.mesh->Bounds();
    const glm::vec3 center(mv * glm::vec4(local.center, 1.0f));
    const glm::mat3 m(mv);
    const glm::vec3 e =
        glm::abs(m[0]) * local.extents.x + glm::abs(m[1]) * local.extents.y + glm::abs(m[2]) * local.extents.z;
    if (v.Outside(center, e)) return false;
    it = Item{nullptr, src.mesh, mv, center.z, {}, {}, index};
    // Renderers of one shared material without values of their own look alike.
    const Material* material = shared();
    const MaterialColors* known = nullptr;
    for (const auto& k : colors.recent)
        if (material && k.material == material) known = &k;
    if (known) {
        it.color = known->color;
        it.tint = known->tint;
        it.surface = known->surface;
    } else {
        Colors(*src.renderer, it.color, it.tint, colors.surfaces, &it.surface, &colors.keyed);
        if (material) colors.recent[colors.next++ % colors.recent.size()] = {material, it.color, it.tint, it.surface};
    }
    return true;
}

// A key that sorts depths from far to near, equal depths by the renderer's index. Zeros of
// either sign are one depth, as they are to a comparison.
uint64_t BackToFrontKey(float depth, uint32_t index) {
    if (depth == 0.0f) depth = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &depth, sizeof bits);
    // Ordered like the floats as unsigned integers, then turned round for far first.
    bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    return (uint64_t(~bits) << 32) | index;
}

// An item's place back to front, and the item.
using Keyed = std::pair<uint64_t, const Item*>;

// Merges the sorted `runs[0, count)` pairwise, the pairs of a round on the workers; returns
// the vector (of `runs` or `other`) that holds the whole. Equal keys keep the runs' order.
std::vector<Keyed>& MergeRuns(std::vector<std::vector<Keyed>>& runs, size_t count, std::vector<std::vector<Keyed>>& other) {
    if (count == 0) {
        if (runs.empty()) runs.resize(1);
        runs[0].clear();
        return runs[0];
    }
    std::vector<std::vector<Keyed>>* from = &runs;
    std::vector<std::vector<Keyed>>* to = &other;
    while (count > 1) {
        const size_t next = (count + 1) / 2;
        if (to->size() < next) to->resize(next);
        Workers::Run(next, [&](size_t i) {
            std::vector<Keyed>& out = (*to)[i];
            const std::vector<Keyed>& a = (*from)[2 * i];
            if (2 * i + 1 == count) {
                out.assign(a.begin(), a.end());
                return;
            }
            const std::vector<Keyed>& b = (*from)[2 * i + 1];
            out.resize(a.size() + b.size());
            std::merge(a.begin(), a.end(), b.begin(), b.end(), out.begin(),
                       [](const Keyed& x, const Keyed& y) { return x.first < y.first; });
        });
        std::swap(from, to);
        count = next;
    }
    return (*from)[0];
}

// Draws the camera's items in `order` (back to front) into the list, on the workers for many.
// Each part writes its own buffer; the list then takes the parts in order.
template <class Order>
void DrawItems(DrawList& list, const View& v, const Order& order, Scratch& scratch, SceneStats& stats) {
    const size_t drawParts = PartsFor(order.size());
    auto& trianglesOf = scratch.trianglesOf;
    Scratch::Parts(trianglesOf, drawParts);
    Workers::Run(drawParts, [&](size_t part) {
        size_t begin, end;
        PartRange(order.size(), drawParts, part, begin, end);
        TriangleBuffer& out = trianglesOf[part];
        size_t used = 0;
        for (size_t i = begin; i < end; ++i) {
            // Items are read in depth order, scattered over the parts' storage.
            if (i + 4 < end) {
                const char* ahead = reinterpret_cast<const char*>(order[i + 4].second);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + sizeof(Item) - 1);
            }
            const Item& it = *order[i].second;
            const size_t need = used + MaxVertices(*it.mesh);
            if (need > out.vertices.size()) {
                const size_t grown = std::max(need, 2 * out.vertices.size());
                out.vertices.resize(used);  // only written vertices are moved
                out.vertices.resize(grown);
            }
            const size_t n = DrawItem(out.vertices.data() + used, v, it);
            if (n) out.opaque = out.opaque && it.color.a >= 1.0f;
            used += n;
        }
        out.vertices.resize(used);
    });
    size_t total = 0;
    bool opaque = true;
    for (size_t part = 0; part < drawParts; ++part) {
        total += trianglesOf[part].vertices.size();
        opaque = opaque && trianglesOf[part].opaque;
    }
    if (total == 0) return;
    Vertex* const dst = list.AppendTriangles(total, opaque);
    stats.triangles += int(total / 3);
    // Megabytes for a large scene: copied in the same parts.
    Workers::Run(drawParts, [&](size_t part) {
        size_t at = 0;
        for (size_t k = 0; k < part; ++k) at += trianglesOf[k].vertices.size();
        const VertexVector& b = trianglesOf[part].vertices;
        if (!b.empty()) std::memcpy(static_cast<void*>(dst + at), b.data(), b.size() * sizeof(Vertex));
    });
}

// A part of an order, read as DrawItems reads a whole one.
template <class Order>
struct OrderSlice {
    const Order& order;
    size_t begin, end;
    size_t size() const { return end - begin; }
    const auto& operator[](size_t i) const { return order[begin + i]; }
};

// Draws an order in which some items are textured: runs of the others as DrawItems does,
// the textured ones in their places (consecutive ones reading one texture in one command).
template <class Order>
void DrawItemsMixed(DrawList& list, const View& v, const Order& order, Scratch& scratch, SceneStats& stats) {
    auto textured = [&](size_t i) {
        const Surface* s = order[i].second->surface;
        return s && s->Textured();
    };
    size_t i = 0;
    while (i < order.size()) {
        size_t j = i;
        if (!textured(i)) {
            while (j < order.size() && !textured(j)) ++j;
            DrawItems(list, v, OrderSlice<Order>{order, i, j}, scratch, stats);
        } else {
            const TextureSampler& sampler = order[i].second->surface->sampler;
            std::vector<TexVertex>& out = scratch.texVertices;
            out.clear();
            for (; j < order.size() && textured(j) && order[j].second->surface->sampler == sampler; ++j)
                DrawItemTextured(out, v, *order[j].second);
            list.AddTexturedTriangles(out.data(), out.size(), sampler);
            stats.triangles += int(out.size() / 3);
        }
        i = j;
    }
}

// Whether a particle system has live particles to draw.
bool AnyParticles() {
    for (const ParticleSystem* ps : ParticleSystem::All())
        if (ps->IsActiveAndEnabled() && ps->ParticleCount() > 0) return true;
    return false;
}

// The particles a camera sees, as items of camera-facing squares (the quad turned to face the
// view, sized and rotated by the particle), unlit, in the particle's colour. Particles fade,
// so they are see-through geometry: they are sorted with the renderers by depth and drawn
// back to front with them, which puts each one behind what is nearer and over what is
// farther (there is no depth buffer to test against). Their indices start at `firstIndex`,
// after every renderer's, so equal depths keep one order.
void LookParticles(const View& v, const Mesh* quad, Scratch& scratch, uint32_t firstIndex) {
    scratch.particleItems.clear();
    scratch.particleSurfaces.clear();
    uint32_t index = firstIndex;
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        if (!ps->IsActiveAndEnabled() || ps->ParticleCount() <= 0) continue;
        scratch.particles.clear();
        ps->CollectParticles(scratch.particles);
        if (scratch.particles.empty()) continue;
        Image::Sprite sprite;
        bool hidden = false;
        const bool textured = FindSprite(ps->Sprite(), sprite, hidden);
        if (hidden) continue;
        Surface& surface = scratch.particleSurfaces.emplace_back();
        surface.unlit = true;
        if (textured) surface.sampler = SamplerOf(sprite, false);
        for (const Particle& p : scratch.particles) {
            if (!(p.color.a > 0.0f) || !(p.size > 0.0f)) continue;
            const glm::vec3 c(v.view * glm::vec4(p.position, 1.0f));
            const float half = p.size * 0.5f;
            if (v.Outside(c, glm::vec3(half, half, 0.0f))) continue;
            const float cs = std::cos(p.rotation) * p.size, sn = std::sin(p.rotation) * p.size;
            glm::mat4 mv(1.0f);
            mv[0] = glm::vec4(cs, sn, 0.0f, 0.0f);
            mv[1] = glm::vec4(-sn, cs, 0.0f, 0.0f);
            mv[3] = glm::vec4(c, 1.0f);
            scratch.particleItems.push_back(Item{&surface, quad, mv, c.z, p.color, glm::vec4(0.0f), index++});
        }
    }
}

// The last frames drawn through the cache: when a frame's views and the cache's epoch are
// those of the frame before, the cameras' triangles are kept, and a third such frame adds
// them again instead of building them.
struct CameraOutput {
    View view;
    std::optional<Rect> clip;
    std::vector<Vertex> vertices;
    bool opaque = true;
    SceneStats stats;
};
struct FrameMemo {
    uint64_t epoch = 0;
    std::vector<CameraOutput> cameras;  // views and clips of the last frame
    bool kept = false;                  // the vertices and stats are those of these views

    bool Same(uint64_t e, const std::vector<View>& views, const std::vector<std::optional<Rect>>& clips) const {
        if (e != epoch || views.size() != cameras.size()) return false;
        for (size_t i = 0; i < views.size(); ++i)
            if (!SameView(views[i], cameras[i].view) || clips[i] != cameras[i].clip) return false;
        return true;
    }
};

// The frame through the chunk cache: the same list as the walk over every renderer.
SceneStats DrawCached(DrawList& list, const std::vector<Camera*>& cameras, Detail::SceneCache& cache,
                      const Mesh* cube, const Mesh* quad) {
    SceneStats stats;
    cache.Refresh(cube, quad);
    const Light* light = FirstDirectionalLight();
    std::vector<View> views;
    std::vector<std::optional<Rect>> clips;
    for (Camera* camera : cameras) {
        views.push_back(MakeView(*camera, light));
        clips.push_back(ClipOf(views.back(), list));
    }
    static FrameMemo memo;
    const bool same = memo.Same(cache.Epoch(), views, clips);
    // Particles move without any change the cache hears of: a frame with them is built.
    const bool particles = AnyParticles();
    if (same && memo.kept && !particles) {
        // Nothing changed: neither the triangles nor the in-view flags.
        for (const CameraOutput& out : memo.cameras) {
            list.SetClip(out.clip);
            list.AddTriangles(out.vertices.data(), out.vertices.size(), out.opaque);
            stats.renderers += out.stats.renderers;
            stats.drawn += out.stats.drawn;
            stats.triangles += out.stats.triangles;
        }
        list.SetClip(std::nullopt);
        return stats;
    }
    bool keep = same && !particles;  // the second frame alike: keep this one's output
    if (!same) {
        memo.epoch = cache.Epoch();
        memo.cameras.resize(cameras.size());
        for (size_t i = 0; i < cameras.size(); ++i) {
            memo.cameras[i].view = views[i];
            memo.cameras[i].clip = clips[i];
            memo.cameras[i].vertices.clear();
        }
    }
    memo.kept = false;

    // Kept from frame to frame (the parts below run on other threads: they reach these
    // through the references, never by the thread-local names).
    thread_local Scratch scratchOfThread;
    thread_local std::vector<uint32_t> visibleOfThread;
    thread_local std::vector<std::vector<uint32_t>> drawnOfThread;
    thread_local std::vector<uint32_t> drawnOfFrame;
    Scratch& scratch = scratchOfThread;
    std::vector<uint32_t>& visible = visibleOfThread;  // chunks a camera sees
    std::vector<std::vector<uint32_t>>& drawnOf = drawnOfThread;
    std::vector<uint32_t>& drawn = drawnOfFrame;  // every camera's, for the flags
    thread_local std::vector<std::vector<Keyed>> keyedOfThread, mergeOfThread;
    std::vector<std::vector<Keyed>>& keyedOf = keyedOfThread;  // per part, sorted
    std::vector<std::vector<Keyed>>& mergeOf = mergeOfThread;  // the merge's other side
    drawn.clear();
    const auto& chunks = cache.Chunks();
    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        const View& v = views[ci];
        list.SetClip(clips[ci]);
        SceneStats cam;
        cam.renderers = int(cache.DrawableCount());
        // Whole chunks outside the view are skipped. A chunk's box holds its renderers' boxes,
        // so it is outside a plane only when each of them is; its extents get a margin far
        // above rounding so that no renderer the exact test keeps is lost.
        visible.clear();
        size_t members = 0;
        const glm::mat3 rot(v.view);
        for (size_t i = 0; i < chunks.size(); ++i) {
            const Detail::Chunk& c = chunks[i];
            if (c.members.empty()) continue;
            if (!c.loose) {
                const glm::vec3 mid = (c.lo + c.hi) * 0.5f, half = (c.hi - c.lo) * 0.5f;
                const glm::vec3 center(v.view * glm::vec4(mid, 1.0f));
                glm::vec3 e = glm::abs(rot[0]) * half.x + glm::abs(rot[1]) * half.y + glm::abs(rot[2]) * half.z;
                e += 1.0e-3f * (glm::abs(center) + e) + glm::vec3(1.0e-3f);
                if (v.Outside(center, e)) continue;
            }
            visible.push_back(uint32_t(i));
            members += c.members.size();
        }
        const size_t parts = std::min(PartsFor(members), std::max<size_t>(visible.size(), 1));
        auto& itemsOf = scratch.itemsOf;
        Scratch::Parts(itemsOf, parts);
        Scratch::Parts(drawnOf, parts);
        Scratch::Parts(scratch.surfacesOf, parts);
        scratch.keyedOf.assign(parts, 0);
        if (keyedOf.size() < parts) keyedOf.resize(parts);
        Workers::Run(parts, [&](size_t part) {
            size_t begin, end;
            PartRange(visible.size(), parts, part, begin, end);
            std::vector<Item>& out = itemsOf[part];
            std::vector<uint32_t>& seen = drawnOf[part];
            RecentColors colors;
            colors.surfaces = &scratch.surfacesOf[part];
            Item it;
            for (size_t k = begin; k < end; ++k)
                for (const Detail::CachedSource& cs : chunks[visible[k]].members) {
                    if (!Look(v, cs.source, cs.index, [&] { return cs.shared; }, colors, it)) continue;
                    seen.push_back(cs.index);
                    if (it.color.a <= 0.0f) continue;
                    out.push_back(it);
                }
            // Back to front; equal depths in the renderers' order (as the stable sort of the
            // walk). Each part sorts its own; the sorted parts are merged below.
            std::vector<Keyed>& run = keyedOf[part];
            run.clear();
            run.reserve(out.size());
            for (const Item& x : out) run.emplace_back(BackToFrontKey(x.depth, x.index), &x);
            std::sort(run.begin(), run.end(), [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
            scratch.keyedOf[part] = colors.keyed;
        });
        bool keyedTextures = false;
        for (size_t part = 0; part < parts; ++part) keyedTextures = keyedTextures || scratch.keyedOf[part];
        for (size_t part = 0; part < parts; ++part) {
            cam.drawn += int(drawnOf[part].size());
            drawn.insert(drawn.end(), drawnOf[part].begin(), drawnOf[part].end());
        }
        // The keys are unique (a renderer's index is in each), so the merge gives the one order
        // a sort of all of them gives.
        std::vector<Keyed>* keyed = &MergeRuns(keyedOf, parts, mergeOf);
        if (particles) {
            LookParticles(v, quad, scratch, uint32_t(Renderer::All().size()));
            thread_local std::vector<Keyed> particleRunOfThread, withParticlesOfThread;
            std::vector<Keyed>& run = particleRunOfThread;
            std::vector<Keyed>& merged = withParticlesOfThread;
            run.clear();
            for (const Item& x : scratch.particleItems) run.emplace_back(BackToFrontKey(x.depth, x.index), &x);
            std::sort(run.begin(), run.end(), [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
            merged.resize(keyed->size() + run.size());
            std::merge(keyed->begin(), keyed->end(), run.begin(), run.end(), merged.begin(),
                       [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
            keyed = &merged;
        }
        const size_t before = list.Vertices().size();
        if (keyedTextures || particles) {
            keep = false;  // textured commands are not kept
            DrawItemsMixed(list, v, *keyed, scratch, cam);
        } else {
            DrawItems(list, v, *keyed, scratch, cam);
        }
        if (keep) {
            CameraOutput& out = memo.cameras[ci];
            out.vertices.assign(list.Vertices().begin() + std::ptrdiff_t(before), list.Vertices().end());
            out.opaque = std::all_of(out.vertices.begin(), out.vertices.end(),
                                     [](const Vertex& x) { return x.color.a >= 1.0f; });
            out.stats = cam;
        }
        stats.renderers += cam.renderers;
        stats.drawn += cam.drawn;
        stats.triangles += cam.triangles;
    }
    memo.kept = keep;
    list.SetClip(std::nullopt);
    cache.SetFlags(drawn);
    return stats;
}

}  // namespace

glm::vec4 BaseColor(const Renderer& renderer) {
    glm::vec4 color, tint;
    Colors(renderer, color, tint);
    return color;
}

std::vector<Camera*> CamerasInDrawOrder() {
    std::vector<Camera*> cams = Camera::AllCameras();
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    return cams;
}

namespace {
SceneStats DrawWalk(DrawList& list, const std::vector<Camera*>& cameras, const Mesh* cube, const Mesh* quad);

// A scene's list starts unclipped and cleared to the first camera's background (black without
// one); false when there is no camera to draw for.
bool BeginSceneList(DrawList& list, const std::vector<Camera*>& cameras) {
    list.SetClip(std::nullopt);
    list.Clear(cameras.empty() ? glm::vec4(0, 0, 0, 1) : cameras.front()->BackgroundColor());
    return !cameras.empty();
}
}  // namespace

SceneStats DrawScene(DrawList& list, const std::vector<Camera*>& cameras) {
    if (!BeginSceneList(list, cameras)) return {};
    const auto cube = Mesh::Primitive(PrimitiveType::Cube);
    const auto quad = Mesh::Primitive(PrimitiveType::Quad);
    if (Detail::SceneCache* cache = Detail::SceneCache::Instance())
        return DrawCached(list, cameras, *cache, cube.get(), quad.get());
    return DrawWalk(list, cameras, cube.get(), quad.get());
}

SceneStats DrawSceneUncached(DrawList& list, const std::vector<Camera*>& cameras) {
    if (!BeginSceneList(list, cameras)) return {};
    const auto cube = Mesh::Primitive(PrimitiveType::Cube);
    const auto quad = Mesh::Primitive(PrimitiveType::Quad);
    Detail::SceneCache* cache = Detail::SceneCache::Instance();
    if (cache) cache->SetMuted(true);
    const SceneStats stats = DrawWalk(list, cameras, cube.get(), quad.get());
    if (cache) cache->SetMuted(false);
    return stats;
}

namespace {

// Without the cache: a walk over every renderer. Renderers are looked at in parts on the draw
// workers; each part keeps its own output and the parts are joined in registry order, so the
// result is the same as one pass.
SceneStats DrawWalk(DrawList& list, const std::vector<Camera*>& cameras, const Mesh* cube, const Mesh* quad) {
    SceneStats stats;
    const auto& all = Renderer::All();
    const size_t sourceParts = PartsFor(all.size());
    thread_local Scratch scratch;
    auto& sourcesOf = scratch.sourcesOf;
    Scratch::Parts(sourcesOf, sourceParts);
    Workers::Run(sourceParts, [&](size_t part) {
        size_t begin, end;
        PartRange(all.size(), sourceParts, part, begin, end);
        std::vector<Source>& out = sourcesOf[part];
        out.reserve(end - begin);
        Detail::WorldMatrices world;
        for (size_t i = begin; i < end; ++i) {
            Prefetch(all, i, end);
            Renderer* r = all[i];
            if (!r->IsActiveAndEnabled()) continue;
            r->SetInCameraView(false);
            if (!Detail::HasMaterial(*r)) continue;
            out.push_back(Detail::MakeSource(r, world, cube, quad));
        }
    });
    size_t sourceCount = 0;
    for (size_t part = 0; part < sourceParts; ++part) sourceCount += sourcesOf[part].size();
    const Light* light = FirstDirectionalLight();
    std::vector<std::pair<float, const Item*>>& order = scratch.order;
    for (Camera* camera : cameras) {
        const View v = MakeView(*camera, light);
        list.SetClip(ClipOf(v, list));

        order.clear();
        // Culled in the parts the renderers were gathered in (nothing is copied between).
        const size_t cullParts = sourceParts;
        auto& itemsOf = scratch.itemsOf;
        Scratch::Parts(itemsOf, cullParts);
        std::vector<int>& drawnOf = scratch.drawnOf;
        drawnOf.assign(cullParts, 0);
        // (The parts reach the thread-local scratch through these references.)
        auto& surfacesOf = scratch.surfacesOf;
        auto& keyedParts = scratch.keyedOf;
        Scratch::Parts(surfacesOf, cullParts);
        keyedParts.assign(cullParts, 0);
        Workers::Run(cullParts, [&](size_t part) {
            std::vector<Item>& out = itemsOf[part];
            out.reserve(sourcesOf[part].size());
            RecentColors colors;
            colors.surfaces = &surfacesOf[part];
            Item it;
            for (const Source& src : sourcesOf[part]) {
                auto shared = [&]() -> const Material* {
                    return src.renderer->HasPropertyBlock() || src.mesh == quad
                               ? nullptr
                               : src.renderer->SharedMaterials()[0].get();
                };
                // The walk keeps no index: the parts are already in registry order.
                if (!Look(v, src, 0, shared, colors, it)) continue;
                ++drawnOf[part];
                src.renderer->SetInCameraView(true);
                if (it.color.a <= 0.0f) continue;
                out.push_back(it);
            }
            keyedParts[part] = colors.keyed;
        });
        stats.renderers += int(sourceCount);
        bool mixed = false;
        for (size_t part = 0; part < cullParts; ++part) mixed = mixed || scratch.keyedOf[part];
        for (size_t part = 0; part < cullParts; ++part) {
            stats.drawn += drawnOf[part];
            for (const Item& it : itemsOf[part]) order.emplace_back(it.depth, &it);
        }
        if (AnyParticles()) {
            LookParticles(v, quad, scratch, uint32_t(Renderer::All().size()));
            for (const Item& it : scratch.particleItems) order.emplace_back(it.depth, &it);
            mixed = true;
        }
        // Back to front; equal depths keep the order above.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (mixed) DrawItemsMixed(list, v, order, scratch, stats);
        else DrawItems(list, v, order, scratch, stats);
    }
    list.SetClip(std::nullopt);
    return stats;
}

}  // namespace
}  // namespace Engine::Draw
