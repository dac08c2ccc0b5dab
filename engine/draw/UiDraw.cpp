#include "engine/draw/UiDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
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

struct Walker {
    DrawList& list;
    const Camera* camera;  // null for screen-space canvases
    std::optional<Rect> baseClip;
    int drawn = 0;
    std::vector<TexVertex> scratch;

    // A point of `rect`'s local space on the screen; false when it lies behind the camera.
    bool ToScreen(const Transform& t, const glm::vec2& local, glm::vec2& out) const {
        return ToScreen(t.LocalToWorldMatrix(), local, out);
    }
    // The same through the rectangle's local-to-world matrix (for many points of one element).
    bool ToScreen(const glm::mat4& toWorld, const glm::vec2& local, glm::vec2& out) const {
        const glm::vec3 world(toWorld * glm::vec4(local, 0.0f, 1.0f));
        if (!camera) {
            out = glm::vec2(world);
            return true;
        }
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        if (s.z <= camera->NearClipPlane()) return false;
        out = glm::vec2(s);
        return true;
    }

    // The screen box around the rectangle.
    std::optional<Rect> ScreenBox(const RectTransform& rt) const {
        const Rect r = rt.GetRect();
        const Transform& t = rt.GetTransform();
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (const glm::vec2 p : {r.Min(), glm::vec2(r.Max().x, r.Min().y), r.Max(), glm::vec2(r.Min().x, r.Max().y)}) {
            glm::vec2 s;
            if (!ToScreen(t, p, s)) return std::nullopt;
            lo = glm::min(lo, s);
            hi = glm::max(hi, s);
        }
        return Rect::MinMax(lo, hi);
    }

    void DrawImage(const UI::Image& image, const RectTransform& rt, float alpha) {
        glm::vec4 color = image.GetColor();
        color.a *= alpha;
        if (color.a <= 0.0f) return;
        // A sprite that is registered draws its picture; one registered without pixels (a
        // picture that failed to decode) draws nothing; an unknown one the plain colour.
        if (!image.Sprite().empty()) {
            const Image::TextureRegistry& registry = Image::TextureRegistry::Instance();
            Image::Sprite sprite = registry.Find(image.Sprite());
            if (!sprite.Empty()) {
                DrawSprite(image, rt, sprite, color);
                return;
            }
            if (sprite.texture || registry.Contains(image.Sprite())) return;
        }
        const auto shape = FillShape(image, rt.GetRect());
        if (shape.size() < 3) return;
        const glm::mat4 toWorld = rt.GetTransform().LocalToWorldMatrix();
        if (const UI::ImageGradient* gradient = GradientOf(image)) {
            const Bands bands = BandsOf(*gradient, rt);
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

    // The enabled gradient over the image, if any.
    static const UI::ImageGradient* GradientOf(const UI::Image& image) {
        const auto* gradient = image.GetGameObject().GetComponent<UI::ImageGradient>();
        return gradient && gradient->Enabled() ? gradient : nullptr;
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
    Bands BandsOf(const UI::ImageGradient& gradient, const RectTransform& rt) const {
        Bands b;
        b.axis = gradient.Direction() == UI::GradientDirection::Vertical ? 1 : 0;
        const Rect r = rt.GetRect();
        b.lo = r.Min()[b.axis];
        b.extent = r.Size()[b.axis];
        const auto box = ScreenBox(rt);
        const float screenExtent = box ? (b.axis == 1 ? box->height : box->width) : 1.0f;
        b.count = std::clamp(int(std::ceil(screenExtent)), 1, 256);
        return b;
    }

    void DrawSprite(const UI::Image& image, const RectTransform& rt, const Image::Sprite& sprite, const glm::vec4& color) {
        const glm::vec2 size(float(sprite.Width()), float(sprite.Height()));
        const std::vector<ImagePart> parts = BuildImageParts(image, rt.GetRect(), size, sprite.border);
        // The sprite's corner in its texture.
        const glm::ivec2 at = sprite.rect.z > 0 && sprite.rect.w > 0 ? glm::ivec2(sprite.rect.x, sprite.rect.y) : glm::ivec2(0);
        const glm::mat4 toWorld = rt.GetTransform().LocalToWorldMatrix();
        const UI::ImageGradient* gradient = GradientOf(image);
        bool any = false;
        for (const ImagePart& part : parts) {
            TextureSampler sampler{sprite.texture,
                                   {at.x + part.spriteRect.x, at.y + part.spriteRect.y, part.spriteRect.z, part.spriteRect.w},
                                   part.repeat};
            if (gradient) {
                if (!DrawGradientPart(part, sampler, toWorld, BandsOf(*gradient, rt), *gradient, color)) return;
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

    void DrawText(const UI::Text& text, const RectTransform& rt, float alpha) {
        const std::string plain = text.PlainText();
        if (plain.empty()) return;
        const auto box = ScreenBox(rt);
        const Rect local = rt.GetRect();
        if (!box || local.height <= 0.0f) return;
        // Canvas units to pixels, from the rectangle as it lands on the screen.
        const float scale = box->height / local.height;
        const int size = std::max(1, int(std::lround(text.FontSize() * scale)));
        if (size <= 1) return;
        const glm::vec4 base = text.GetColor();

        // Lines of (run text, colour) pieces.
        struct Piece {
            std::string text;
            glm::vec4 color;
        };
        std::vector<std::vector<Piece>> lines(1);
        for (const UI::TextRun& run : text.Runs()) {
            const glm::vec4 c = run.color ? *run.color : base;
            size_t start = 0;
            while (start <= run.text.size()) {
                const size_t nl = run.text.find('\n', start);
                const std::string part = run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
                if (!part.empty()) lines.back().push_back({part, c});
                if (nl == std::string::npos) break;
                lines.emplace_back();
                start = nl + 1;
            }
        }
        const float total = UI::Text::Measure(plain, float(size)).y;
        const float lineHeight = total / float(lines.size());
        const int anchor = int(text.Alignment());
        const int column = anchor % 3, row = anchor / 3;
        float top = box->y + box->height;  // upper rows
        if (row == 1) top = box->y + (box->height + total) * 0.5f;
        if (row == 2) top = box->y + total;
        for (size_t li = 0; li < lines.size(); ++li) {
            std::string whole;
            for (auto& p : lines[li]) whole += p.text;
            const float width = UI::Text::Measure(whole, float(size)).x;
            float x = box->x;
            if (column == 1) x = box->x + (box->width - width) * 0.5f;
            if (column == 2) x = box->x + box->width - width;
            const float y = top - lineHeight * float(li);
            std::string before;
            for (auto& p : lines[li]) {
                glm::vec4 c = p.color;
                c.a *= alpha;
                const float offset = before.empty() ? 0.0f : UI::Text::Measure(before, float(size)).x;
                const glm::vec2 extent(UI::Text::Measure(p.text, float(size)).x, lineHeight);
                if (c.a > 0.0f) list.AddText(p.text, size, {std::round(x + offset), std::round(y)}, extent, c);
                before += p.text;
            }
        }
        ++drawn;
    }

    void Walk(GameObject& o, bool isRoot, float alpha, std::optional<Rect> clip) {
        if (!o.ActiveInHierarchy()) return;
        if (!isRoot)
            for (Canvas* c : o.GetComponents<Canvas>())
                if (!c->Enabled()) return;  // a disabled nested canvas hides its elements
        bool reset = false;
        float groups = 1.0f;
        for (UI::CanvasGroup* g : o.GetComponents<UI::CanvasGroup>()) {
            if (!g->Enabled()) continue;
            groups *= g->Alpha();
            if (g->IgnoreParentGroups()) reset = true;
        }
        alpha = reset ? groups : alpha * groups;
        auto* rt = o.GetComponent<RectTransform>();
        if (rt)
            for (UI::RectMask2D* m : o.GetComponents<UI::RectMask2D>())
                if (m->Enabled()) {
                    const auto box = ScreenBox(*rt);
                    clip = IntersectClips(clip, box ? *box : Rect(0, 0, 0, 0));
                }
        if (rt && alpha > 0.0f) {
            list.SetClip(IntersectClips(baseClip, clip));
            for (UI::Graphic* g : o.GetComponents<UI::Graphic>()) {
                if (!g->IsActiveAndEnabled()) continue;
                if (auto* image = dynamic_cast<UI::Image*>(g)) DrawImage(*image, *rt, alpha);
                else if (auto* text = dynamic_cast<UI::Text*>(g)) DrawText(*text, *rt, alpha);
            }
        }
        for (GameObject* child : o.Children()) Walk(*child, false, alpha, clip);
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
        Walker w{list, e.camera, std::nullopt, 0, {}};
        if (e.camera) w.baseClip = e.camera->PixelRect();
        RectTransform::Of(e.canvas->GetGameObject())->Refresh();
        w.Walk(e.canvas->GetGameObject(), true, 1.0f, std::nullopt);
        drawn += w.drawn;
    }
    list.SetClip(std::nullopt);
    return drawn;
}

}  // namespace Engine::Draw
