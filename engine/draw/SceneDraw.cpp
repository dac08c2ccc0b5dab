#include "engine/draw/SceneDraw.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace Engine::Draw {
namespace {

constexpr glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// One renderer as a camera sees it.
struct Item {
    Renderer* renderer;
    const Mesh* mesh;
    glm::mat4 modelView;
    float depth;
    glm::vec4 color;  // base colour with alpha
    glm::vec4 tint;   // "_TintColor", alpha 0 when none
};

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

    bool Outside(const glm::vec3* corners) const {
        auto allOut = [&](auto&& out) {
            for (int i = 0; i < 8; ++i)
                if (!out(corners[i])) return false;
            return true;
        };
        if (allOut([&](const glm::vec3& p) { return p.z < nearZ; })) return true;
        if (allOut([&](const glm::vec3& p) { return p.z > farZ; })) return true;
        if (ortho) {
            if (allOut([&](const glm::vec3& p) { return p.x > tx; })) return true;
            if (allOut([&](const glm::vec3& p) { return p.x < -tx; })) return true;
            if (allOut([&](const glm::vec3& p) { return p.y > ty; })) return true;
            if (allOut([&](const glm::vec3& p) { return p.y < -ty; })) return true;
            return false;
        }
        if (allOut([&](const glm::vec3& p) { return p.x > p.z * tx; })) return true;
        if (allOut([&](const glm::vec3& p) { return p.x < -p.z * tx; })) return true;
        if (allOut([&](const glm::vec3& p) { return p.y > p.z * ty; })) return true;
        if (allOut([&](const glm::vec3& p) { return p.y < -p.z * ty; })) return true;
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

void Colors(const Renderer& r, glm::vec4& color, glm::vec4& tint) {
    MaterialPropertyBlock block;
    const MaterialPropertyBlock* b = nullptr;
    if (r.HasPropertyBlock()) {
        r.GetPropertyBlock(block);
        b = &block;
    }
    const auto* sprite = dynamic_cast<const SpriteRenderer*>(&r);
    color = sprite ? glm::vec4(1.0f) : kGrey;
    FindColor(r, b, "_Color", color);
    if (sprite) color *= sprite->Color();
    float opacity = 1.0f;
    if (FindFloat(r, b, "_Opacity", opacity)) color.a *= std::clamp(opacity, 0.0f, 1.0f);
    tint = glm::vec4(0.0f);
    if (FindColor(r, b, "_TintColor", tint)) tint.a = std::clamp(tint.a, 0.0f, 1.0f);
}

bool HasMaterial(const Renderer& r) {
    for (const auto& m : r.SharedMaterials())
        if (m) return true;
    return false;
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

void DrawItem(DrawList& list, const View& v, const Item& it, SceneStats& stats) {
    const auto& verts = it.mesh->Vertices();
    const auto& tris = it.mesh->Triangles();
    // Mirroring transforms turn the winding inside out.
    const bool mirrored = glm::determinant(glm::mat3(it.modelView)) < 0.0f;
    thread_local std::vector<glm::vec3> cam;
    cam.resize(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) cam[i] = glm::vec3(it.modelView * glm::vec4(verts[i], 1.0f));
    const glm::vec3 base(it.color);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        glm::vec3 p[3] = {cam[tris[t]], cam[tris[t + 1]], cam[tris[t + 2]]};
        glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        if (mirrored) n = -n;
        const bool back = v.ortho ? n.z >= 0.0f : glm::dot(n, p[0]) >= 0.0f;
        if (back && !it.mesh->DoubleSided()) continue;
        glm::vec3 rgb = base;
        if (v.lit) {
            const float len = glm::length(n);
            float cosine = len > 0.0f ? glm::dot(n / len, v.toLight) : 0.0f;
            if (back) cosine = -cosine;  // the other side of a two-sided face
            const glm::vec3 shade = v.ambient + (glm::vec3(1.0f) - v.ambient) * v.lightColor * std::max(cosine, 0.0f);
            rgb *= glm::clamp(shade, glm::vec3(0.0f), glm::vec3(1.0f));
        }
        rgb = glm::mix(rgb, glm::vec3(it.tint), it.tint.a);
        const glm::vec4 color(glm::clamp(rgb, glm::vec3(0.0f), glm::vec3(1.0f)), it.color.a);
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
            list.AddTriangle({s0, color}, {prev, color}, {s, color});
            prev = s;
            ++stats.triangles;
        }
    }
}

const Light* FirstDirectionalLight() {
    for (Light* l : World::FindObjectsOfType<Light>())
        if (l->Type() == LightType::Directional && l->IsLit()) return l;
    return nullptr;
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

SceneStats DrawScene(DrawList& list, const std::vector<Camera*>& cameras) {
    SceneStats stats;
    list.SetClip(std::nullopt);
    list.Clear(cameras.empty() ? glm::vec4(0, 0, 0, 1) : cameras.front()->BackgroundColor());
    if (cameras.empty()) return stats;

    // One pass over the components for the renderers of the frame.
    std::vector<Renderer*> renderers;
    for (Component* c : World::ComponentList()) {
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<Renderer*>(c)) {
            r->SetInCameraView(false);
            if (HasMaterial(*r)) renderers.push_back(r);
        }
    }
    const Light* light = FirstDirectionalLight();
    const auto cube = Mesh::Primitive(PrimitiveType::Cube);
    const auto quad = Mesh::Primitive(PrimitiveType::Quad);
    std::vector<Item> items;
    items.reserve(renderers.size());
    for (Camera* camera : cameras) {
        View v;
        v.view = ViewMatrix(*camera);
        v.ortho = camera->Orthographic();
        v.nearZ = camera->NearClipPlane();
        v.farZ = camera->FarClipPlane();
        const float aspect = camera->Aspect();
        if (v.ortho) {
            v.ty = camera->OrthographicSize();
            v.tx = v.ty * aspect;
        } else {
            v.ty = std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
            v.tx = v.ty * aspect;
        }
        v.pixels = camera->PixelRect();
        v.lit = light != nullptr;
        if (light) {
            v.toLight = -glm::normalize(glm::mat3(v.view) * light->GetTransform().Forward());
            v.lightColor = glm::vec3(light->Color()) * light->Intensity();
        }
        v.ambient = glm::clamp(glm::vec3(RenderSettings::AmbientLight()), glm::vec3(0.0f), glm::vec3(1.0f));
        const Rect full(0, 0, float(list.Width()), float(list.Height()));
        list.SetClip(v.pixels == full ? std::nullopt : std::optional<Rect>(v.pixels));

        items.clear();
        for (Renderer* r : renderers) {
            ++stats.renderers;
            const Mesh* mesh = nullptr;
            glm::mat4 model = r->GetTransform().LocalToWorldMatrix();
            Bounds local;
            if (dynamic_cast<SpriteRenderer*>(r)) {
                mesh = quad.get();
                local = mesh->Bounds();
            } else if (auto* filter = dynamic_cast<MeshRenderer*>(r) ? r->GetComponent<MeshFilter>() : nullptr;
                       filter && filter->SharedMesh()) {
                mesh = filter->SharedMesh().get();
                local = mesh->Bounds();
            } else {
                // The box of the local bounds: the unit cube moved and scaled onto it.
                const Bounds b = r->LocalBounds();
                model = model * glm::translate(glm::mat4(1.0f), b.center) * glm::scale(glm::mat4(1.0f), b.Size());
                mesh = cube.get();
                local = mesh->Bounds();
            }
            const glm::mat4 mv = v.view * model;
            const glm::vec3 lo = local.Min(), hi = local.Max();
            glm::vec3 corners[8];
            for (int i = 0; i < 8; ++i)
                corners[i] = glm::vec3(mv * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f));
            if (v.Outside(corners)) continue;
            ++stats.drawn;
            r->SetInCameraView(true);
            Item it{r, mesh, mv, glm::vec3(mv * glm::vec4(local.center, 1.0f)).z, {}, {}};
            Colors(*r, it.color, it.tint);
            if (it.color.a <= 0.0f) continue;
            items.push_back(it);
        }
        // Back to front; equal depths keep creation order.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
        for (const Item& it : items) DrawItem(list, v, it, stats);
    }
    list.SetClip(std::nullopt);
    return stats;
}

}  // namespace Engine::Draw
