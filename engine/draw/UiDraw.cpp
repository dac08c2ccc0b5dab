#include "engine/draw/UiDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/ScreenProjection.h"
#include "engine/core/TransformMatrix.h"
#include "engine/core/World.h"
#include "engine/draw/ImageGeometry.h"
#include "engine/image/TextureRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageGradient.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine::Draw {
namespace {

using UI::Canvas;
using UI::RectTransform;

struct CanvasEntry {
    Canvas* canvas;
    bool overlay;
    int sortingOrder;
    float distance;
    uint64_t id;
    const Camera* camera;  // world-space canvases only
};

// Bottom first: the reverse of RaycastResult::IsAbove.
bool Below(const CanvasEntry& a, const CanvasEntry& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (!a.overlay && a.distance != b.distance) return a.distance > b.distance;
    return a.id < b.id;
}

// What the walk looks for among an object's components. Found once per component type (a
// dynamic_cast for every kind, component and frame costs more than the drawing around it).
struct Kinds {
    bool canvas = false, group = false, rect = false, mask = false, image = false, text = false, gradient = false;
};

const Kinds& KindsOf(const Component& c) {
    thread_local std::unordered_map<const std::type_info*, Kinds> known;
    const std::type_info* type = &typeid(c);
    auto it = known.find(type);
    if (it != known.end()) return it->second;
    Kinds k;
    k.canvas = dynamic_cast<const Canvas*>(&c) != nullptr;
    k.group = dynamic_cast<const UI::CanvasGroup*>(&c) != nullptr;
    k.rect = dynamic_cast<const RectTransform*>(&c) != nullptr;
    k.mask = dynamic_cast<const UI::RectMask2D*>(&c) != nullptr;
    k.image = dynamic_cast<const UI::Image*>(&c) != nullptr;
    k.text = !k.image && dynamic_cast<const UI::Text*>(&c) != nullptr;
    k.gradient = dynamic_cast<const UI::ImageGradient*>(&c) != nullptr;
    return known.emplace(type, k).first->second;
}

struct Walker {
    DrawList& list;
    const Camera* camera;  // null for screen-space canvases
    std::optional<ScreenProjection> projection;  // the camera's, taken once for the canvas
    std::optional<Rect> baseClip;
    int drawn = 0;
    std::vector<TexVertex> scratch;

    // A point of an element's local space, through its local-to-world matrix, on the screen;
    // false when it lies behind the camera.
    bool ToScreen(const glm::mat4& toWorld, const glm::vec2& local, glm::vec2& out) const {
        const glm::vec3 world(toWorld * glm::vec4(local, 0.0f, 1.0f));
        if (!camera) {
            out = glm::vec2(world);
            return true;
        }
        const glm::vec3 s = projection->WorldToScreenPoint(world);
        if (s.z <= camera->NearClipPlane()) return false;
        out = glm::vec2(s);
        return true;
    }

    // The screen box around the rectangle.
    std::optional<Rect> ScreenBox(const Rect& r, const glm::mat4& toWorld) const {
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (const glm::vec2 p : {r.Min(), glm::vec2(r.Max().x, r.Min().y), r.Max(), glm::vec2(r.Min().x, r.Max().y)}) {
            glm::vec2 s;
            if (!ToScreen(toWorld, p, s)) return std::nullopt;
            lo = glm::min(lo, s);
            hi = glm::max(hi, s);
        }
        return Rect::MinMax(lo, hi);
    }

    // An element's rectangle (just refreshed) and its local-to-world matrix.
    struct Element {
        Rect rect;
        glm::mat4 toWorld;
    };

    void DrawImage(const UI::Image& image, const Element& e, const UI::ImageGradient* gradient, float alpha) {
        glm::vec4 color = image.GetColor();
        color.a *= alpha;
        if (color.a <= 0.0f) return;
        // A sprite that is registered draws its picture; one registered without pixels (a
        // picture that failed to decode) draws nothing; an unknown one the plain colour.
        if (!image.Sprite().empty()) {
            const Image::TextureRegistry& registry = Image::TextureRegistry::Instance();
            Image::Sprite sprite = registry.Find(image.Sprite());
            if (!sprite.Empty()) {
                DrawSprite(image, e, sprite, color, gradient);
                return;
            }
            if (sprite.texture || registry.Contains(image.Sprite())) return;
        }
        const auto shape = FillShape(image, e.rect);
        if (shape.size() < 3) return;
        const glm::mat4& toWorld = e.toWorld;
        if (gradient) {
            const Bands bands = BandsOf(*gradient, e);
            std::vector<glm::vec2> band, unusedUvs;
            bool any = false;
            for (int k = 0; k < bands.count; ++k) {
                ClipToBand(shape, {}, bands.axis, bands.Edge(k), bands.Edge(k + 1), band, unusedUvs);
                if (band.size() < 3) continue;
                for (glm::vec2& p : band)
                    if (!ToScreen(toWorld, p, p)) return;
                list.AddPolygon(band.data(), int(band.size()), color * gradient->At(bands.Middle(k)));
                any = true;
            }
            if (any) ++drawn;
            return;
        }
        std::vector<glm::vec2> screen(shape.size());
        for (size_t i = 0; i < shape.size(); ++i)
            if (!ToScreen(toWorld, shape[i], screen[i])) return;
        list.AddPolygon(screen.data(), int(screen.size()), color);
        ++drawn;
    }

    // Bands across the rectangle along the gradient, about one screen pixel each (at most
    // 256), each drawn in the gradient's colour at its middle.
    struct Bands {
        int axis = 1;
        float lo = 0.0f, extent = 0.0f;
        int count = 1;
        float Edge(int k) const { return k >= count ? lo + extent : lo + extent * float(k) / float(count); }
        float Middle(int k) const { return (float(k) + 0.5f) / float(count); }
    };
    Bands BandsOf(const UI::ImageGradient& gradient, const Element& e) const {
        Bands b;
        b.axis = gradient.Direction() == UI::GradientDirection::Vertical ? 1 : 0;
        const Rect& r = e.rect;
        b.lo = r.Min()[b.axis];
        b.extent = r.Size()[b.axis];
        const auto box = ScreenBox(r, e.toWorld);
        const float screenExtent = box ? (b.axis == 1 ? box->height : box->width) : 1.0f;
        b.count = std::clamp(int(std::ceil(screenExtent)), 1, 256);
        return b;
    }

    void DrawSprite(const UI::Image& image, const Element& e, const Image::Sprite& sprite, const glm::vec4& color,
                    const UI::ImageGradient* gradient) {
        const glm::vec2 size(float(sprite.Width()), float(sprite.Height()));
        const std::vector<ImagePart> parts = BuildImageParts(image, e.rect, size, sprite.border);
        // The sprite's corner in its texture.
        const glm::ivec2 at = sprite.rect.z > 0 && sprite.rect.w > 0 ? glm::ivec2(sprite.rect.x, sprite.rect.y) : glm::ivec2(0);
        const glm::mat4& toWorld = e.toWorld;
        bool any = false;
        for (const ImagePart& part : parts) {
            TextureSampler sampler{sprite.texture,
                                   {at.x + part.spriteRect.x, at.y + part.spriteRect.y, part.spriteRect.z, part.spriteRect.w},
                                   part.repeat};
            if (gradient) {
                if (!DrawGradientPart(part, sampler, toWorld, BandsOf(*gradient, e), *gradient, color)) return;
                any = any || !part.points.empty();
                continue;
            }
            scratch.resize(part.points.size());
            for (size_t i = 0; i < part.points.size(); ++i) {
                if (!ToScreen(toWorld, part.points[i], scratch[i].position)) return;
                scratch[i].uv = part.uvs[i];
                scratch[i].w = 1.0f;
                scratch[i].color = color;
            }
            list.AddTexturedTriangles(scratch.data(), scratch.size(), sampler);
            any = any || !scratch.empty();
        }
        if (any) ++drawn;
    }

    // A textured part cut into the gradient's bands, each band's triangles tinted by its
    // colour; false when a point lies behind the camera.
    bool DrawGradientPart(const ImagePart& part, const TextureSampler& sampler, const glm::mat4& toWorld,
                          const Bands& bands, const UI::ImageGradient& gradient, const glm::vec4& color) {
        std::vector<glm::vec2> tri(3), triUv(3), band, bandUv;
        for (size_t i = 0; i + 2 < part.points.size(); i += 3) {
            float lo = 1e30f, hi = -1e30f;
            for (size_t j = 0; j < 3; ++j) {
                tri[j] = part.points[i + j];
                triUv[j] = part.uvs[i + j];
                lo = std::min(lo, tri[j][bands.axis]);
                hi = std::max(hi, tri[j][bands.axis]);
            }
            const float scale = bands.extent > 0.0f ? float(bands.count) / bands.extent : 0.0f;
            const int k0 = std::clamp(int(std::floor((lo - bands.lo) * scale)), 0, bands.count - 1);
            const int k1 = std::clamp(int(std::ceil((hi - bands.lo) * scale)), k0 + 1, bands.count);
            for (int k = k0; k < k1; ++k) {
                ClipToBand(tri, triUv, bands.axis, k == 0 ? -1e30f : bands.Edge(k),
                           k == bands.count - 1 ? 1e30f : bands.Edge(k + 1), band, bandUv);
                if (band.size() < 3) continue;
                const glm::vec4 tint = color * gradient.At(bands.Middle(k));
                scratch.clear();
                for (size_t j = 1; j + 1 < band.size(); ++j)
                    for (size_t v : {size_t(0), j, j + 1}) {
                        TexVertex& out = scratch.emplace_back();
                        if (!ToScreen(toWorld, band[v], out.position)) return false;
                        out.uv = bandUv[v];
                        out.w = 1.0f;
                        out.color = tint;
                    }
                list.AddTexturedTriangles(scratch.data(), scratch.size(), sampler);
            }
        }
        return true;
    }

    void DrawText(const UI::Text& text, const Element& e, float alpha) {
        const auto box = ScreenBox(e.rect, e.toWorld);
        const Rect& local = e.rect;
        if (!box || local.height <= 0.0f) return;
        // Canvas units to pixels, from the rectangle as it lands on the screen.
        const float scale = box->height / local.height;
        const int size = std::max(1, int(std::lround(text.FontSize() * scale)));
        if (size <= 1) return;
        const UI::TextLayout& layout = text.LayoutAt(size);
        if (layout.empty) return;
        const glm::vec4 base = text.GetColor();
        const float total = layout.height;
        const float lineHeight = total / float(layout.lines.size());
        const int anchor = int(text.Alignment());
        const int column = anchor % 3, row = anchor / 3;
        float top = box->y + box->height;  // upper rows
        if (row == 1) top = box->y + (box->height + total) * 0.5f;
        if (row == 2) top = box->y + total;
        for (size_t li = 0; li < layout.lines.size(); ++li) {
            const UI::TextLayout::Line& line = layout.lines[li];
            float x = box->x;
            if (column == 1) x = box->x + (box->width - line.width) * 0.5f;
            if (column == 2) x = box->x + box->width - line.width;
            const float y = top - lineHeight * float(li);
            for (const UI::TextLayout::Piece& p : line.pieces) {
                glm::vec4 c = p.color ? *p.color : base;
                c.a *= alpha;
                const glm::vec2 extent(p.width, lineHeight);
                if (c.a > 0.0f) list.AddText(p.text, size, {std::round(x + p.offset), std::round(y)}, extent, c);
            }
        }
        ++drawn;
    }

    // `parentWorld` is the parent's local-to-world matrix (unused for the root). Parents are
    // walked before their children, so each rectangle refreshes from its parent's as it stands.
    void Walk(GameObject& o, bool isRoot, float alpha, std::optional<Rect> clip, const glm::mat4& parentWorld) {
        if (!o.ActiveInHierarchy()) return;
        const RectTransform* rt = nullptr;
        const UI::ImageGradient* gradient = nullptr;
        bool reset = false, masked = false, anyGraphic = false;
        float groups = 1.0f;
        for (const auto& component : o.Components()) {
            Component* c = component.get();
            const Kinds& k = KindsOf(*c);
            // A disabled nested canvas hides its elements.
            if (k.canvas && !isRoot && !c->Enabled()) return;
            if (k.group) {
                const auto* g = static_cast<const UI::CanvasGroup*>(c);
                if (g->Enabled()) {
                    groups *= g->Alpha();
                    if (g->IgnoreParentGroups()) reset = true;
                }
            }
            if (k.rect && !rt) rt = static_cast<const RectTransform*>(c);
            if (k.mask && c->Enabled()) masked = true;
            if (k.gradient && !gradient) gradient = static_cast<const UI::ImageGradient*>(c);
            if (k.image || k.text) anyGraphic = true;
        }
        if (gradient && !gradient->Enabled()) gradient = nullptr;
        alpha = reset ? groups : alpha * groups;
        if (rt && !isRoot) rt->RefreshFrom(false);
        const glm::mat4 world = isRoot ? o.GetTransform().LocalToWorldMatrix() : parentWorld * LocalMatrix(o.GetTransform());
        if (rt) {
            const Element e{rt->CurrentRect(), world};
            if (masked) {
                const auto box = ScreenBox(e.rect, e.toWorld);
                clip = IntersectClips(clip, box ? *box : Rect(0, 0, 0, 0));
            }
            if (alpha > 0.0f) {
                list.SetClip(IntersectClips(baseClip, clip));
                if (anyGraphic)
                    for (const auto& component : o.Components()) {
                        const Component* c = component.get();
                        const Kinds& k = KindsOf(*c);
                        if ((!k.image && !k.text) || !c->IsActiveAndEnabled()) continue;
                        if (k.image) DrawImage(*static_cast<const UI::Image*>(c), e, gradient, alpha);
                        else DrawText(*static_cast<const UI::Text*>(c), e, alpha);
                    }
            }
        }
        for (GameObject* child : o.Children()) Walk(*child, false, alpha, clip, world);
    }
};

}  // namespace

int DrawCanvases(DrawList& list) {
    std::vector<CanvasEntry> entries;
    for (Canvas* c : UI::CanvasUpdate::Canvases()) {
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        CanvasEntry e{c, c->GetRenderMode() == UI::RenderMode::ScreenSpaceOverlay, c->SortingOrder(), 0.0f,
                      c->InstanceId(), nullptr};
        if (c->GetRenderMode() == UI::RenderMode::ScreenSpaceCamera) e.distance = c->PlaneDistance();
        if (c->GetRenderMode() == UI::RenderMode::WorldSpace) {
            e.camera = c->EventCamera();
            if (!e.camera) continue;  // nobody looks at it
            e.distance = glm::length(c->GetTransform().Position() - e.camera->GetTransform().Position());
        }
        entries.push_back(e);
    }
    std::stable_sort(entries.begin(), entries.end(), Below);
    int drawn = 0;
    for (const CanvasEntry& e : entries) {
        Walker w{list, e.camera, std::nullopt, std::nullopt, 0, {}};
        if (e.camera) {
            w.projection.emplace(*e.camera);
            w.baseClip = e.camera->PixelRect();
        }
        RectTransform::Of(e.canvas->GetGameObject())->Refresh();
        w.Walk(e.canvas->GetGameObject(), true, 1.0f, std::nullopt, glm::mat4(1.0f));
        drawn += w.drawn;
    }
    list.SetClip(std::nullopt);
    return drawn;
}

}  // namespace Engine::Draw
