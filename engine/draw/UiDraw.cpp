#include "engine/draw/UiDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Image.h"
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

float Radians(float degrees) { return degrees * float(std::numbers::pi) / 180.0f; }

// The point where the ray from `c` (inside the rectangle) at `angle` leaves it.
glm::vec2 Boundary(const glm::vec2& c, float angle, const glm::vec2& lo, const glm::vec2& hi) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (hi.x - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (lo.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (hi.y - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (lo.y - c.y) / d.y);
    return c + d * std::max(t, 0.0f);
}

// The part of the rectangle inside the wedge from `start` over `sweep` (radians; negative
// is clockwise) around `c`, as a fan from `c`.
std::vector<glm::vec2> Wedge(const glm::vec2& c, float start, float sweep, const glm::vec2& lo, const glm::vec2& hi) {
    std::vector<glm::vec2> out{c, Boundary(c, start, lo, hi)};
    const float span = std::abs(sweep), dir = sweep < 0.0f ? -1.0f : 1.0f;
    const float tau = 2.0f * float(std::numbers::pi);
    std::vector<std::pair<float, glm::vec2>> corners;
    for (const glm::vec2 k : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
        const glm::vec2 d = k - c;
        if (glm::length(d) < 1e-4f) continue;
        float rel = (std::atan2(d.y, d.x) - start) * dir;
        rel = std::fmod(std::fmod(rel, tau) + tau, tau);
        if (rel > 1e-5f && rel < span - 1e-5f) corners.emplace_back(rel, k);
    }
    std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [rel, k] : corners) out.push_back(k);
    out.push_back(Boundary(c, start + sweep, lo, hi));
    return out;
}

// The filled part of an image's rectangle, in its local space.
std::vector<glm::vec2> FillShape(const UI::Image& image, const Rect& r) {
    const glm::vec2 lo = r.Min(), hi = r.Max();
    const float a = image.FillAmount();
    const int origin = image.FillOrigin();
    if (image.Type() != UI::ImageType::Filled)
        return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    if (a <= 0.0f) return {};
    const float cw = image.FillClockwise() ? -1.0f : 1.0f;
    switch (image.GetFillMethod()) {
        case UI::FillMethod::Horizontal: {
            const float x0 = origin == 1 ? hi.x - r.width * a : lo.x, x1 = origin == 1 ? hi.x : lo.x + r.width * a;
            return {{x0, lo.y}, {x1, lo.y}, {x1, hi.y}, {x0, hi.y}};
        }
        case UI::FillMethod::Vertical: {
            const float y0 = origin == 1 ? hi.y - r.height * a : lo.y, y1 = origin == 1 ? hi.y : lo.y + r.height * a;
            return {{lo.x, y0}, {hi.x, y0}, {hi.x, y1}, {lo.x, y1}};
        }
        case UI::FillMethod::Radial90: {
            // Origins: bottom-left, top-left, top-right, bottom-right corner.
            static const float inward[4] = {45.0f, -45.0f, 225.0f, 135.0f};
            const glm::vec2 corner[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
            const int o = ((origin % 4) + 4) % 4;
            const float start = Radians(inward[o] - cw * 45.0f);
            return Wedge(corner[o], start, cw * Radians(90.0f) * a, lo, hi);
        }
        case UI::FillMethod::Radial180: {
            // Origins: bottom, left, top, right edge; the half disc lies inwards of it.
            static const float inward[4] = {90.0f, 0.0f, 270.0f, 180.0f};
            const glm::vec2 mid = r.Center();
            const glm::vec2 edge[4] = {{mid.x, lo.y}, {lo.x, mid.y}, {mid.x, hi.y}, {hi.x, mid.y}};
            const int o = ((origin % 4) + 4) % 4;
            const float start = Radians(inward[o] - cw * 90.0f);
            return Wedge(edge[o], start, cw * Radians(180.0f) * a, lo, hi);
        }
        case UI::FillMethod::Radial360: {
            // Origins: bottom, right, top, left.
            static const float from[4] = {270.0f, 0.0f, 90.0f, 180.0f};
            const int o = ((origin % 4) + 4) % 4;
            return Wedge(r.Center(), Radians(from[o]), cw * Radians(360.0f) * a, lo, hi);
        }
    }
    return {};
}

struct Walker {
    DrawList& list;
    const Camera* camera;  // null for screen-space canvases
    std::optional<Rect> baseClip;
    int drawn = 0;

    // A point of `rect`'s local space on the screen; false when it lies behind the camera.
    bool ToScreen(const Transform& t, const glm::vec2& local, glm::vec2& out) const {
        const glm::vec3 world = t.TransformPoint(glm::vec3(local, 0.0f));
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
        const auto shape = FillShape(image, rt.GetRect());
        if (shape.size() < 3) return;
        std::vector<glm::vec2> screen(shape.size());
        for (size_t i = 0; i < shape.size(); ++i)
            if (!ToScreen(rt.GetTransform(), shape[i], screen[i])) return;
        list.AddPolygon(screen.data(), int(screen.size()), color);
        ++drawn;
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
        Walker w{list, e.camera, std::nullopt};
        if (e.camera) w.baseClip = e.camera->PixelRect();
        RectTransform::Of(e.canvas->GetGameObject())->Refresh();
        w.Walk(e.canvas->GetGameObject(), true, 1.0f, std::nullopt);
        drawn += w.drawn;
    }
    list.SetClip(std::nullopt);
    return drawn;
}

}  // namespace Engine::Draw
