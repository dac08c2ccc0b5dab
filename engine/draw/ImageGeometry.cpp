/*
 * Turns a UI image and its rectangle into triangles with texture coordinates, and cuts polygons to
 * a band along one axis. BuildImageParts chooses by image type: plain quads, a fan over the
 * outline from FillShape, or up to nine patches whose edges come from Slice. FillShape in turn
 * builds radial fills with Wedge, a polygon that starts at the fill's centre and follows the
 * rectangle's border. Positions have y up; each part names the piece of the sprite it reads, and
 * its coordinates run from 0 to 1 over that piece, or beyond 1 where it repeats.
 */
#include "engine/draw/ImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Engine::Draw {
namespace {

float Radians(float degrees) { return degrees * float(std::numbers::pi) / 180.0f; }

// The point where the ray from `c` (inside the rectangle) at `angle` leaves it.
glm::vec2 Boundary(const glm::vec2& c, float angle, const glm::vec2& lo, const glm::vec2& hi) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    // The ray leaves through the nearest side it heads for. Directions under 1e-6 count as
    // parallel to an axis: the float cosine of 90 degrees is about -4e-8, and from a point on the
    // left side it would otherwise end the ray at once.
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
        // A radial fill from a corner has that corner as its centre, where no direction is
        // defined.
        if (glm::length(d) < 1e-4f) continue;
        float rel = (std::atan2(d.y, d.x) - start) * dir;
        // fmod keeps the sign of its input, so the second round is needed to land in 0 to a full
        // turn: -90 degrees becomes 270. Multiplying by dir has already made clockwise angles
        // count upwards.
        rel = std::fmod(std::fmod(rel, tau) + tau, tau);
        // Corners on the wedge's own two rays are left out, since Boundary already supplies those
        // points.
        if (rel > 1e-5f && rel < span - 1e-5f) corners.emplace_back(rel, k);
    }
    std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [rel, k] : corners) out.push_back(k);
    out.push_back(Boundary(c, start + sweep, lo, hi));
    return out;
}

}  // namespace

std::vector<glm::vec2> FillShape(const UI::Image& image, const Rect& r) {
    const glm::vec2 lo = r.Min(), hi = r.Max();
    const float a = image.FillAmount();
    const int origin = image.FillOrigin();
    if (image.Type() != UI::ImageType::Filled)
        return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    if (a <= 0.0f) return {};
    // Angles grow counter-clockwise with y up, so a clockwise fill sweeps by a negative angle.
    const float cw = image.FillClockwise() ? -1.0f : 1.0f;
    switch (image.GetFillMethod()) {
        case UI::FillMethod::Horizontal: {
            // For x from 10 to 110 and an amount of 0.25, origin 1 fills 85 to 110 and other
            // origins 10 to 35.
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
            // Wraps an origin outside 0..3, negative ones included: -1 becomes 3.
            const int o = ((origin % 4) + 4) % 4;
            // Starts on one side of the corner and sweeps across to the other. Clockwise from the
            // top-right corner that is 225 + 45 = 270 degrees, down the right side, turning to 180
            // along the top.
            const float start = Radians(inward[o] - cw * 45.0f);
            return Wedge(corner[o], start, cw * Radians(90.0f) * a, lo, hi);
        }
        case UI::FillMethod::Radial180: {
            // Origins: bottom, left, top, right edge; the half disc lies inwards of it.
            static const float inward[4] = {90.0f, 0.0f, 270.0f, 180.0f};
            const glm::vec2 mid = r.Center();
            const glm::vec2 edge[4] = {{mid.x, lo.y}, {lo.x, mid.y}, {mid.x, hi.y}, {hi.x, mid.y}};
            const int o = ((origin % 4) + 4) % 4;
            // From the bottom edge, clockwise starts at 90 + 90 = 180 degrees and turns through
            // straight up to 0.
            const float start = Radians(inward[o] - cw * 90.0f);
            return Wedge(edge[o], start, cw * Radians(180.0f) * a, lo, hi);
        }
        case UI::FillMethod::Radial360: {
            // Origins: bottom, right, top, left.
            static const float from[4] = {270.0f, 0.0f, 90.0f, 180.0f};
            const int o = ((origin % 4) + 4) % 4;
            // A full fill starts and ends at the same border point with the four corners between:
            // seven points with the centre, or five triangles.
            return Wedge(r.Center(), Radians(from[o]), cw * Radians(360.0f) * a, lo, hi);
        }
    }
    return {};
}


void ImagePart::AddQuad(const glm::vec2& lo, const glm::vec2& hi, const glm::vec2& uvLo, const glm::vec2& uvHi) {
    const glm::vec2 p[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const glm::vec2 t[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        points.push_back(p[k]);
        uvs.push_back(t[k]);
    }
}

Rect FitAspect(const Rect& r, const glm::vec2& size) {
    // Without a positive size on both sides there is no ratio to keep and a division by zero would
    // follow, so the rectangle is returned as it is.
    if (size.x <= 0.0f || size.y <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
    const float aspect = size.x / size.y;
    if (r.width / r.height > aspect) {
        // A square sprite in a 200 × 100 rectangle becomes 100 × 100, moved 50 to the right to
        // stay centred.
        const float w = r.height * aspect;
        return Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
    }
    const float h = r.width / aspect;
    return Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
}

namespace {

// The three spans of one axis of a sliced or tiled image: the rectangle's edges (4), the
// sprite's (in pixels, 4) with the borders scaled to fit.
struct Axis {
    float at[4];
    float pixels[4];
};

Axis Slice(float lo, float length, float spriteLength, float first, float second) {
    const float sum = first + second;
    // Borders longer than the rectangle shrink together: 30 and 10 in a length of 20 become 15 and
    // 5, and the middle span is empty. The sprite's own cuts are not scaled, so the borders are
    // squeezed rather than cropped.
    const float scale = sum > length && sum > 0.0f ? length / sum : 1.0f;
    return Axis{{lo, lo + first * scale, lo + length - second * scale, lo + length},
                {0.0f, first, spriteLength - second, spriteLength}};
}

}  // namespace

std::vector<ImagePart> BuildImageParts(const UI::Image& image, const Rect& r, const glm::vec2& size,
                                       const glm::vec4& border) {
    std::vector<ImagePart> parts;
    if (size.x <= 0.0f || size.y <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return parts;
    const glm::ivec4 whole(0, 0, int(size.x), int(size.y));
    const bool bordered = border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f;
    switch (image.Type()) {
        case UI::ImageType::Simple: {
            const Rect d = image.PreserveAspect() ? FitAspect(r, size) : r;
            ImagePart& p = parts.emplace_back();
            p.spriteRect = whole;
            p.AddQuad(d.Min(), d.Max(), {0, 0}, {1, 1});
            break;
        }
        case UI::ImageType::Filled: {
            const Rect d = image.PreserveAspect() ? FitAspect(r, size) : r;
            const std::vector<glm::vec2> shape = FillShape(image, d);
            if (shape.size() < 3) break;
            ImagePart& p = parts.emplace_back();
            p.spriteRect = whole;
            // Coordinates follow the position in the full rectangle, so a partial fill uncovers
            // the sprite instead of squeezing it in.
            auto uv = [&](const glm::vec2& q) { return (q - d.Min()) / d.Size(); };
            // A wedge of more than half a turn is not convex, but the fan still fits because
            // shape[0] is the centre, from which the whole outline can be seen.
            for (size_t i = 1; i + 1 < shape.size(); ++i)
                for (const glm::vec2& q : {shape[0], shape[i], shape[i + 1]}) {
                    p.points.push_back(q);
                    p.uvs.push_back(uv(q));
                }
            break;
        }
        case UI::ImageType::Sliced:
        case UI::ImageType::Tiled: {
            const bool tiled = image.Type() == UI::ImageType::Tiled;
            if (!bordered) {
                ImagePart& p = parts.emplace_back();
                p.spriteRect = whole;
                p.repeat = tiled;
                // Tiling counts sprite sizes: a 100 × 50 rectangle with a 32 × 32 sprite runs to
                // 3.125 by 1.5625.
                p.AddQuad(r.Min(), r.Max(), {0, 0}, tiled ? r.Size() / size : glm::vec2(1, 1));
                break;
            }
            // The border is read as left, bottom, right, top in x, y, z, w.
            const Axis x = Slice(r.x, r.width, size.x, border.x, border.z);
            const Axis y = Slice(r.y, r.height, size.y, border.y, border.w);
            if (!tiled) {
                ImagePart& p = parts.emplace_back();
                p.spriteRect = whole;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) {
                        // Skips spans that shrank to nothing; written as a negated comparison, the
                        // test also rejects NaN.
                        if (!(x.at[i + 1] > x.at[i]) || !(y.at[j + 1] > y.at[j])) continue;
                        p.AddQuad({x.at[i], y.at[j]}, {x.at[i + 1], y.at[j + 1]},
                                  {x.pixels[i] / size.x, y.pixels[j] / size.y},
                                  {x.pixels[i + 1] / size.x, y.pixels[j + 1] / size.y});
                    }
                break;
            }
            // Tiled with borders: each of the nine patches reads its own part of the sprite;
            // the middle column and row repeat it at its size.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const float w = x.at[i + 1] - x.at[i], h = y.at[j + 1] - y.at[j];
                    const float pw = x.pixels[i + 1] - x.pixels[i], ph = y.pixels[j + 1] - y.pixels[j];
                    // A patch narrower than one sprite pixel would be truncated to a width of 0 in
                    // spriteRect, so it is left out.
                    if (!(w > 0.0f) || !(h > 0.0f) || !(pw >= 1.0f) || !(ph >= 1.0f)) continue;
                    ImagePart& p = parts.emplace_back();
                    // Sprite rows count from the top.
                    p.spriteRect = glm::ivec4(int(x.pixels[i]), int(size.y - y.pixels[j + 1]), int(pw), int(ph));
                    // One flag serves both axes; on an axis that does not repeat, the coordinates
                    // below stop at 1.
                    p.repeat = i == 1 || j == 1;
                    p.AddQuad({x.at[i], y.at[j]}, {x.at[i + 1], y.at[j + 1]}, {0, 0},
                              {i == 1 ? w / pw : 1.0f, j == 1 ? h / ph : 1.0f});
                }
            break;
        }
    }
    return parts;
}

namespace {

// One Sutherland-Hodgman pass: keeps the side where sign × (p[axis] − edge) ≥ 0.
void ClipHalf(const std::vector<glm::vec2>& points, const std::vector<glm::vec2>& uvs, int axis, float edge, float sign,
              std::vector<glm::vec2>& outPoints, std::vector<glm::vec2>& outUvs) {
    outPoints.clear();
    outUvs.clear();
    // Coordinates are optional: unless there is one for each point, only points are produced.
    const bool withUv = uvs.size() == points.size();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const glm::vec2 &a = points[i], &b = points[j];
        const float da = sign * (a[axis] - edge), db = sign * (b[axis] - edge);
        if (da >= 0.0f) {
            outPoints.push_back(a);
            if (withUv) outUvs.push_back(uvs[i]);
        }
        // The ends lie on different sides of the line, so they differ on this axis and the
        // division below cannot be by zero.
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // Cut from the lower point of the edge, so that both sides of the line get the same point.
            const bool aLow = a[axis] < b[axis] || (a[axis] == b[axis] && (a.x < b.x || (a.x == b.x && a.y < b.y)));
            const glm::vec2 &p0 = aLow ? a : b, &p1 = aLow ? b : a;
            const float t = (edge - p0[axis]) / (p1[axis] - p0[axis]);
            glm::vec2 cut = p0 + (p1 - p0) * t;
            // Set exactly, since rounding in the interpolation could leave the point a little off
            // the line and open a gap to the neighbouring band.
            cut[axis] = edge;
            outPoints.push_back(cut);
            if (withUv) {
                const glm::vec2 &u0 = aLow ? uvs[i] : uvs[j], &u1 = aLow ? uvs[j] : uvs[i];
                outUvs.push_back(u0 + (u1 - u0) * t);
            }
        }
    }
}

}  // namespace

void ClipToBand(const std::vector<glm::vec2>& points, const std::vector<glm::vec2>& uvs, int axis, float lo, float hi,
                std::vector<glm::vec2>& outPoints, std::vector<glm::vec2>& outUvs) {
    // The input is fully read into these before the output is cleared, so the output may be the
    // same vectors as the input. A polygon wholly outside the band leaves it empty.
    std::vector<glm::vec2> midPoints, midUvs;
    ClipHalf(points, uvs, axis, lo, 1.0f, midPoints, midUvs);
    ClipHalf(midPoints, midUvs, axis, hi, -1.0f, outPoints, outUvs);
}

}  // namespace Engine::Draw
