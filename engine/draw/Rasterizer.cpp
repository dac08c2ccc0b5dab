#include "engine/draw/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Engine::Draw {
namespace {

struct Bounds2 {
    int x0, y0, x1, y1;  // rows from the top; [x0, x1) × [y0, y1)
};

Bounds2 ClipBounds(const PixelTarget& t, const std::optional<Rect>& clip, RowBand rows) {
    Bounds2 b{0, std::max(0, rows.begin), t.width, std::min(t.height, rows.end)};
    if (!clip) return b;
    b.x0 = std::max(b.x0, int(std::lround(clip->x)));
    b.x1 = std::min(b.x1, int(std::lround(clip->x + clip->width)));
    b.y0 = std::max(b.y0, int(std::lround(float(t.height) - (clip->y + clip->height))));
    b.y1 = std::min(b.y1, int(std::lround(float(t.height) - clip->y)));
    return b;
}

uint32_t Channel(float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// ceil for the pixel range of coordinates (std::ceil is a library call on the baseline
// instruction set, and this runs for every row of every triangle).
inline int Ceil(float x) {
    const int i = int(x);
    return i + (float(i) < x ? 1 : 0);
}

// Writes `value` to n pixels, four at a time (the plain loop is not vectorised at the build's
// optimisation level, and filling is most of the rasterising).
inline void Fill(uint32_t* p, size_t n, uint32_t value) {
    typedef uint32_t Four __attribute__((vector_size(16)));
    const Four four = {value, value, value, value};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(p + i, &four, sizeof four);
    for (; i < n; ++i) p[i] = value;
}

struct Paint {
    const PixelTarget& t;
    uint32_t packed;
    uint32_t r, g, b, a;  // 0..255
    bool opaque;

    Paint(const PixelTarget& target, const glm::vec4& c, bool op)
        : t(target), r(Channel(c.r)), g(Channel(c.g)), b(Channel(c.b)), a(Channel(c.a)), opaque(op || a >= 255) {
        packed = (r << t.rShift) | (g << t.gShift) | (b << t.bShift) | t.alphaMask;
    }

    void Row(uint32_t* row, int from, int to) const {
        if (from >= to) return;
        if (opaque) {
            Fill(row + from, size_t(to - from), packed);
            return;
        }
        if (a == 0) return;
        const uint32_t ia = 255 - a, sr = r * a, sg = g * a, sb = b * a;
        for (int x = from; x < to; ++x) {
            const uint32_t d = row[x];
            const uint32_t dr = (d >> t.rShift) & 0xFF, dg = (d >> t.gShift) & 0xFF, db = (d >> t.bShift) & 0xFF;
            row[x] = (((sr + dr * ia + 127) / 255) << t.rShift) | (((sg + dg * ia + 127) / 255) << t.gShift) |
                     (((sb + db * ia + 127) / 255) << t.bShift) | t.alphaMask;
        }
    }
};

}  // namespace

void Rasterizer::FillRect(const PixelTarget& target, const std::optional<Rect>& clip, const glm::vec4& color,
                          RowBand rows) {
    const Bounds2 b = ClipBounds(target, clip, rows);
    const Paint paint(target, color, true);
    for (int y = std::max(b.y0, 0); y < b.y1; ++y) paint.Row(target.pixels + size_t(y) * size_t(target.pitch), b.x0, b.x1);
}

namespace {

// One triangle (its three vertices at `v`) into the rows and columns of `b`; `bandTop` and
// `bandBottom` are b's rows as heights from the bottom, with a row to spare.
inline void FillOne(const PixelTarget& target, const Bounds2& b, float h, float bandTop, float bandBottom,
                    const Vertex* v, bool opaque) {
    const float y0 = v[0].position.y, y1 = v[1].position.y, y2 = v[2].position.y;
    if ((y0 > bandTop && y1 > bandTop && y2 > bandTop) || (y0 < bandBottom && y1 < bandBottom && y2 < bandBottom))
        return;
    // Rows from the top.
    glm::vec2 p[3] = {{v[0].position.x, h - y0}, {v[1].position.x, h - y1}, {v[2].position.x, h - y2}};
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    if (p[2].y < p[1].y) std::swap(p[1], p[2]);
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    // Rows whose centre lies in [top, bottom).
    const int yStart = std::max(b.y0, Ceil(p[0].y - 0.5f));
    const int yEnd = std::min(b.y1, Ceil(p[2].y - 0.5f));
    if (yStart >= yEnd) return;
    const float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    if (maxX < float(b.x0) || minX > float(b.x1)) return;
    const Paint paint(target, v[0].color, opaque);
    const float longDy = p[2].y - p[0].y;
    const float longSlope = (p[2].x - p[0].x) / longDy;
    const float midY = p[1].y;
    const float upperSlope = p[1].y > p[0].y ? (p[1].x - p[0].x) / (p[1].y - p[0].y) : 0.0f;
    const float lowerSlope = p[2].y > p[1].y ? (p[2].x - p[1].x) / (p[2].y - p[1].y) : 0.0f;
    // Rows above the middle vertex, then the rest (the row loops need no test between edges).
    auto row = [&](int y, float yc, float xb) {
        const float xa = p[0].x + (yc - p[0].y) * longSlope;
        const float left = std::min(xa, xb), right = std::max(xa, xb);
        // Columns whose centre lies in [left, right).
        const int x0 = std::max(b.x0, Ceil(left - 0.5f));
        const int x1 = std::min(b.x1, Ceil(right - 0.5f));
        paint.Row(target.pixels + size_t(y) * size_t(target.pitch), x0, x1);
    };
    int y = yStart;
    for (; y < yEnd; ++y) {
        const float yc = float(y) + 0.5f;
        if (!(yc < midY)) break;
        row(y, yc, p[0].x + (yc - p[0].y) * upperSlope);
    }
    for (; y < yEnd; ++y) {
        const float yc = float(y) + 0.5f;
        row(y, yc, p[1].x + (yc - p[1].y) * lowerSlope);
    }
}

}  // namespace

namespace {

// v / 255 rounded, for v in 0..65535.
inline uint32_t Div255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// `Standard`: the target's channels are red at bit 16, green at 8 and blue at 0 (the usual
// window surface), so the shifts are constants (shifts by a variable cost several times more).
template <bool Standard>
struct TexturePaint {
    const PixelTarget& t;
    const uint8_t* texels;
    size_t texWidth;
    glm::ivec4 area;
    bool repeat;
    uint32_t r, g, b, a;  // the tint, 0..255

    bool White() const { return r == 255 && g == 255 && b == 255 && a == 255; }
    int Rs() const { return Standard ? 16 : t.rShift; }
    int Gs() const { return Standard ? 8 : t.gShift; }
    int Bs() const { return Standard ? 0 : t.bShift; }

    // The texel at `s` tinted and blended into `px`.
    __attribute__((always_inline)) inline void Put(uint32_t* px, const uint8_t* s, bool white) const {
        uint32_t sr = s[0], sg = s[1], sb = s[2], sa = s[3];
        if (!white) {
            sa = Div255(sa * a);
            sr = Div255(sr * r);
            sg = Div255(sg * g);
            sb = Div255(sb * b);
        }
        if (sa == 0) return;
        if (sa >= 255) {
            *px = (sr << Rs()) | (sg << Gs()) | (sb << Bs()) | t.alphaMask;
            return;
        }
        const uint32_t d = *px, ia = 255 - sa;
        const uint32_t dr = (d >> Rs()) & 0xFF, dg = (d >> Gs()) & 0xFF, db = (d >> Bs()) & 0xFF;
        *px = (Div255(sr * sa + dr * ia) << Rs()) | (Div255(sg * sa + dg * ia) << Gs()) |
              (Div255(sb * sa + db * ia) << Bs()) | t.alphaMask;
    }
    // A texel by coordinates (0..1 over the area).
    __attribute__((always_inline)) inline void Pixel(uint32_t* px, float u, float v) const {
        const int x = area.x + TexelIndex(u, area.z, repeat);
        const int y = area.y + (area.w - 1 - TexelIndex(v, area.w, repeat));
        Put(px, texels + (size_t(y) * texWidth + size_t(x)) * 4, White());
    }

    // A texel coordinate along one axis of the area, kept in [0, size) as it steps.
    struct Walk {
        float at, step, size;
        bool repeat;
        inline void Start() {
            if (repeat) {
                at = std::clamp(at, -1.0e7f, 1.0e7f);
                at -= std::floor(at / size) * size;
                if (!(at < size)) at = 0.0f;
            }
        }
        inline int Index() const { return repeat ? int(at) : int(std::clamp(at, 0.0f, size - 1.0f)); }
        inline void Next() {
            at += step;
            if (repeat) {
                while (at >= size) at -= size;
                while (at < 0.0f) at += size;
            }
        }
    };

    // A row of flat (affine) coordinates: texel coordinates stepped along the row, in texels.
    void AffineRow(uint32_t* px, int x0, int x1, float u, float v, float du, float dv) const {
        if (!(u == u) || !(v == v) || !(du == du) || !(dv == dv)) return;
        Walk wu{u * float(area.z), du * float(area.z), float(area.z), repeat};
        Walk wv{v * float(area.w), dv * float(area.w), float(area.w), repeat};
        wu.Start();
        wv.Start();
        // Rows of the area from its top; the area's first texel.
        const uint8_t* origin = texels + (size_t(area.y) * texWidth + size_t(area.x)) * 4;
        const int last = area.w - 1;
        const bool white = White();
        if (dv == 0.0f) {
            // The usual UI row: one texture row.
            const uint8_t* row = origin + size_t(last - wv.Index()) * texWidth * 4;
            if (white)
                for (int x = x0; x < x1; ++x, wu.Next()) Put(px + x, row + size_t(wu.Index()) * 4, true);
            else
                for (int x = x0; x < x1; ++x, wu.Next()) Put(px + x, row + size_t(wu.Index()) * 4, false);
            return;
        }
        for (int x = x0; x < x1; ++x, wu.Next(), wv.Next())
            Put(px + x, origin + (size_t(last - wv.Index()) * texWidth + size_t(wu.Index())) * 4, white);
    }
};

template <class TexturePaint>
void FillTexturedOne(const TexturePaint& paint, const Bounds2& b, float h, float bandTop, float bandBottom,
                     const TexVertex* v) {
    const float y0 = v[0].position.y, y1 = v[1].position.y, y2 = v[2].position.y;
    if ((y0 > bandTop && y1 > bandTop && y2 > bandTop) || (y0 < bandBottom && y1 < bandBottom && y2 < bandBottom))
        return;
    // Rows from the top.
    const glm::vec2 q[3] = {{v[0].position.x, h - y0}, {v[1].position.x, h - y1}, {v[2].position.x, h - y2}};
    const glm::vec2 d1 = q[1] - q[0], d2 = q[2] - q[0];
    const float det = d1.x * d2.y - d2.x * d1.y;
    if (det == 0.0f || !(det == det)) return;
    // The coordinates as planes over the screen: (u w, v w, w) at the first corner and
    // their steps along x and y.
    const bool affine = v[0].w == v[1].w && v[1].w == v[2].w;
    glm::vec3 at[3];
    for (int i = 0; i < 3; ++i) {
        const float w = affine ? 1.0f : v[i].w;
        at[i] = glm::vec3(v[i].uv * w, w);
    }
    const glm::vec3 a1 = at[1] - at[0], a2 = at[2] - at[0];
    const glm::vec3 ddx = (a1 * d2.y - a2 * d1.y) / det, ddy = (a2 * d1.x - a1 * d2.x) / det;

    glm::vec2 p[3] = {q[0], q[1], q[2]};
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    if (p[2].y < p[1].y) std::swap(p[1], p[2]);
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    const int yStart = std::max(b.y0, Ceil(p[0].y - 0.5f));
    const int yEnd = std::min(b.y1, Ceil(p[2].y - 0.5f));
    if (yStart >= yEnd) return;
    const float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    if (maxX < float(b.x0) || minX > float(b.x1)) return;
    const float longSlope = (p[2].x - p[0].x) / (p[2].y - p[0].y);
    const float midY = p[1].y;
    const float upperSlope = p[1].y > p[0].y ? (p[1].x - p[0].x) / (p[1].y - p[0].y) : 0.0f;
    const float lowerSlope = p[2].y > p[1].y ? (p[2].x - p[1].x) / (p[2].y - p[1].y) : 0.0f;
    auto row = [&](int y, float yc, float xb) {
        const float xa = p[0].x + (yc - p[0].y) * longSlope;
        const float left = std::min(xa, xb), right = std::max(xa, xb);
        const int x0 = std::max(b.x0, Ceil(left - 0.5f));
        const int x1 = std::min(b.x1, Ceil(right - 0.5f));
        if (x0 >= x1) return;
        glm::vec3 a = at[0] + ddx * (float(x0) + 0.5f - q[0].x) + ddy * (yc - q[0].y);
        uint32_t* px = paint.t.pixels + size_t(y) * size_t(paint.t.pitch);
        if (affine) {
            paint.AffineRow(px, x0, x1, a.x, a.y, ddx.x, ddx.y);
        } else {
            for (int x = x0; x < x1; ++x, a += ddx) {
                const float iw = a.z != 0.0f ? 1.0f / a.z : 0.0f;
                paint.Pixel(px + x, a.x * iw, a.y * iw);
            }
        }
    };
    int y = yStart;
    for (; y < yEnd; ++y) {
        const float yc = float(y) + 0.5f;
        if (!(yc < midY)) break;
        row(y, yc, p[0].x + (yc - p[0].y) * upperSlope);
    }
    for (; y < yEnd; ++y) {
        const float yc = float(y) + 0.5f;
        row(y, yc, p[1].x + (yc - p[1].y) * lowerSlope);
    }
}

}  // namespace

void Rasterizer::FillTexturedTriangles(const PixelTarget& target, const TexVertex* vertices, uint32_t count,
                                       const TextureSampler& sampler, const std::optional<Rect>& clip, RowBand rows) {
    const glm::ivec4 area = sampler.Area();
    if (area.z <= 0 || area.w <= 0) return;
    const Bounds2 b = ClipBounds(target, clip, rows);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    const float h = float(target.height);
    const float bandTop = h - float(b.y0) + 1.0f, bandBottom = h - float(b.y1) - 1.0f;
    const bool standard = target.rShift == 16 && target.gShift == 8 && target.bShift == 0;
    for (uint32_t i = 0; i + 2 < count; i += 3) {
        const glm::vec4& c = vertices[i].color;
        const uint32_t cr = Channel(c.r), cg = Channel(c.g), cb = Channel(c.b), ca = Channel(c.a);
        if (ca == 0) continue;
        const uint8_t* texels = sampler.texture->pixels.data();
        const size_t width = size_t(sampler.texture->width);
        if (standard)
            FillTexturedOne(TexturePaint<true>{target, texels, width, area, sampler.repeat, cr, cg, cb, ca}, b, h, bandTop,
                            bandBottom, vertices + i);
        else
            FillTexturedOne(TexturePaint<false>{target, texels, width, area, sampler.repeat, cr, cg, cb, ca}, b, h, bandTop,
                            bandBottom, vertices + i);
    }
}

void Rasterizer::FillText(const PixelTarget& target, const TextBitmap& text, const glm::vec4& color,
                          const std::optional<Rect>& clip, RowBand rows) {
    if (!text.pixels) return;
    Bounds2 b = ClipBounds(target, clip, rows);
    b.x0 = std::max(b.x0, text.left);
    b.x1 = std::min(b.x1, text.left + text.width);
    b.y0 = std::max(b.y0, text.top);
    b.y1 = std::min(b.y1, text.top + text.height);
    const uint32_t r = Channel(color.r), g = Channel(color.g), bl = Channel(color.b), a = Channel(color.a);
    if (a == 0) return;
    const PixelTarget& t = target;
    for (int y = b.y0; y < b.y1; ++y) {
        const uint32_t* src = text.pixels + size_t(y - text.top) * size_t(text.pitch);
        uint32_t* row = t.pixels + size_t(y) * size_t(t.pitch);
        for (int x = b.x0; x < b.x1; ++x) {
            const uint32_t cover = src[x - text.left] >> 24;
            if (cover == 0) continue;
            const uint32_t sa = Div255(cover * a), ia = 255 - sa;
            const uint32_t d = row[x];
            const uint32_t dr = (d >> t.rShift) & 0xFF, dg = (d >> t.gShift) & 0xFF, db = (d >> t.bShift) & 0xFF;
            row[x] = (Div255(r * sa + dr * ia) << t.rShift) | (Div255(g * sa + dg * ia) << t.gShift) |
                     (Div255(bl * sa + db * ia) << t.bShift) | t.alphaMask;
        }
    }
}

void Rasterizer::FillTriangles(const PixelTarget& target, const Vertex* vertices, uint32_t count,
                               const std::optional<Rect>& clip, bool opaque, RowBand rows) {
    const Bounds2 b = ClipBounds(target, clip, rows);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    const float h = float(target.height);
    // Rows from the top are h - y: a triangle wholly above or below the band (with a row
    // to spare for rounding) is passed over before any set-up.
    const float bandTop = h - float(b.y0) + 1.0f, bandBottom = h - float(b.y1) - 1.0f;
    for (uint32_t i = 0; i + 2 < count; i += 3) FillOne(target, b, h, bandTop, bandBottom, vertices + i, opaque);
}

void Rasterizer::FillTriangleSubset(const PixelTarget& target, const Vertex* vertices, const uint32_t* starts,
                                    size_t count, const std::optional<Rect>& clip, bool opaque, RowBand rows) {
    const Bounds2 b = ClipBounds(target, clip, rows);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    const float h = float(target.height);
    const float bandTop = h - float(b.y0) + 1.0f, bandBottom = h - float(b.y1) - 1.0f;
    for (size_t k = 0; k < count; ++k) {
        if (k + 8 < count) __builtin_prefetch(vertices + starts[k + 8]);
        FillOne(target, b, h, bandTop, bandBottom, vertices + starts[k], opaque);
    }
}

void Rasterizer::BinTriangles(int height, int bandRows, const Vertex* vertices, uint32_t count, uint32_t base,
                              std::vector<uint32_t>* bins, size_t bandCount) {
    if (bandCount == 0) return;
    const float h = float(height);
    const int last = int(bandCount) - 1;
    const int rowsPer = std::max(bandRows, 1);
    for (uint32_t i = 0; i + 2 < count; i += 3) {
        const float y0 = vertices[i].position.y, y1 = vertices[i + 1].position.y, y2 = vertices[i + 2].position.y;
        const float lo = std::min({y0, y1, y2}), hi = std::max({y0, y1, y2});
        int first = 0, end = last;
        // Rows from the top, a row to spare either side; anything not a plain number (NaN)
        // goes to every band, where the fill treats it as a single pass would.
        if (lo == lo && hi == hi) {
            const float top = std::clamp(h - hi - 1.0f, -1.0f, h + 1.0f);
            const float bottom = std::clamp(h - lo + 1.0f, -1.0f, h + 1.0f);
            if (bottom < 0.0f || top >= h) continue;
            first = std::clamp(int(top) / rowsPer, 0, last);
            end = std::clamp(int(bottom) / rowsPer, 0, last);
        }
        for (int band = first; band <= end; ++band) bins[band].push_back(base + i);
    }
}

}  // namespace Engine::Draw
