/*
 * Records a frame's drawing as commands that point into two shared vertex buffers, and can replay
 * them for a single pixel. Each add call stamps the current clip on its command and extends the
 * last command when kind and clip (and sampler, if textured) match, so a command's vertices are
 * always one unbroken range. ColorAt walks the same commands in order and blends what covers the
 * pixel centre.
 */
#include "engine/draw/DrawList.h"

#include <algorithm>
#include <cstring>

namespace Engine::Draw {

// Also drops the clip, so one set for the last frame does not carry over. Clearing the vectors
// keeps their capacity for the next frame.
void DrawList::Reset(int width, int height) {
    _width = width;
    _height = height;
    _clip.reset();
    _vertices.clear();
    _texVertices.clear();
    _commands.clear();
}

void DrawList::Clear(const glm::vec4& color) {
    Command c;
    c.kind = CommandKind::Clear;
    c.clip = _clip;
    c.color = color;
    _commands.push_back(std::move(c));
}

void DrawList::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    const Vertex three[3] = {a, b, c};
    AddTriangles(three, 3, a.color.a >= 1.0f && b.color.a >= 1.0f && c.color.a >= 1.0f);
}

void DrawList::AddTriangles(const Vertex* vertices, size_t count, bool opaque) {
    count -= count % 3;
    if (count == 0) return;
    // The source must not lie in this list's own buffer: AppendTriangles may reallocate it before
    // the copy reads.
    std::memcpy(static_cast<void*>(AppendTriangles(count, opaque)), vertices, count * sizeof(Vertex));
}

// The returned pointer holds only until the list next grows or is reset, as either may move or
// drop the vertices behind it.
Vertex* DrawList::AppendTriangles(size_t count, bool opaque) {
    count -= count % 3;
    // With nothing to add this is the end of the buffer, which must not be written through.
    if (count == 0) return _vertices.data() + _vertices.size();
    // Triangles under the same clip join the run that is open.
    if (_commands.empty() || _commands.back().kind != CommandKind::Triangles || _commands.back().clip != _clip) {
        Command cmd;
        cmd.kind = CommandKind::Triangles;
        cmd.clip = _clip;
        cmd.first = uint32_t(_vertices.size());
        _commands.push_back(std::move(cmd));
    }
    Command& cmd = _commands.back();
    // One batch with transparency makes the whole run non-opaque, and later opaque batches do not
    // turn it back.
    cmd.opaque = cmd.opaque && opaque;
    cmd.count += uint32_t(count);
    const size_t at = _vertices.size();
    _vertices.resize(at + count);
    return _vertices.data() + at;
}

void DrawList::AddTexturedTriangles(const TexVertex* vertices, size_t count, const TextureSampler& sampler) {
    count -= count % 3;
    if (count == 0 || !sampler.texture || sampler.texture->Empty()) return;
    if (_commands.empty() || _commands.back().kind != CommandKind::TexturedTriangles || _commands.back().clip != _clip ||
        !(_commands.back().sampler == sampler)) {
        Command cmd;
        cmd.kind = CommandKind::TexturedTriangles;
        cmd.clip = _clip;
        cmd.first = uint32_t(_texVertices.size());
        cmd.opaque = false;
        cmd.sampler = sampler;
        _commands.push_back(std::move(cmd));
    }
    _commands.back().count += uint32_t(count);
    const size_t at = _texVertices.size();
    _texVertices.resize(at + count);
    std::memcpy(static_cast<void*>(_texVertices.data() + at), vertices, count * sizeof(TexVertex));
}

void DrawList::AddPolygon(const glm::vec2* points, int count, const glm::vec4& color) {
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4; fewer than three points add nothing.
    for (int i = 1; i + 1 < count; ++i) AddTriangle({points[0], color}, {points[i], color}, {points[i + 1], color});
}

void DrawList::AddText(std::string text, int fontSize, const glm::vec2& origin, const glm::vec2& size,
                       const glm::vec4& color) {
    Command c;
    c.kind = CommandKind::Text;
    c.clip = _clip;
    c.color = color;
    c.text = std::move(text);
    c.fontSize = fontSize;
    c.origin = origin;
    c.size = size;
    _commands.push_back(std::move(c));
}

namespace {

// Twice the signed area of a, b, p: positive when p lies left of the line from a to b. For (0,0),
// (4,0) and (0,3) it is 4 × 3 = 12.
float Edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Counter-clockwise (y up): a left edge runs down, a top edge runs left.
bool TopLeft(const glm::vec2& a, const glm::vec2& b) { return b.y < a.y || (a.y == b.y && b.x < a.x); }

bool Inside(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    const float e = Edge(a, b, p);
    return e > 0.0f || (e == 0.0f && TopLeft(a, b));
}

// The top-left rule: a point on an edge shared by two triangles belongs to one of them.
bool InTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const glm::vec2& p) {
    const float area = Edge(a, b, c);
    if (area == 0.0f) return false;
    // TopLeft assumes counter-clockwise corners, so a clockwise triangle is turned round first;
    // either winding is therefore drawn.
    if (area < 0.0f) std::swap(b, c);
    return Inside(a, b, p) && Inside(b, c, p) && Inside(c, a, p);
}

glm::vec4 Over(const glm::vec4& dst, const glm::vec4& src) {
    return glm::vec4(glm::vec3(src) * src.a + glm::vec3(dst) * (1.0f - src.a), std::max(dst.a, src.a));
}

}  // namespace

glm::vec4 DrawList::ColorAt(int x, int y) const {
    const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
    glm::vec4 out(0.0f, 0.0f, 0.0f, 1.0f);
    for (const Command& c : _commands) {
        if (c.clip && !c.clip->Contains(p)) continue;
        switch (c.kind) {
            case CommandKind::Clear: out = glm::vec4(glm::vec3(c.color), 1.0f); break;
            case CommandKind::Text:
                if (p.x >= c.origin.x && p.x <= c.origin.x + c.size.x && p.y <= c.origin.y && p.y >= c.origin.y - c.size.y)
                    out = Over(out, c.color);
                break;
            case CommandKind::TexturedTriangles:
                for (uint32_t i = c.first; i < c.first + c.count; i += 3) {
                    const TexVertex* v = &_texVertices[i];
                    if (!InTriangle(v[0].position, v[1].position, v[2].position, p)) continue;
                    // Barycentric weights at the centre, perspective-weighted by w.
                    const float area = Edge(v[0].position, v[1].position, v[2].position);
                    // The area is signed and so are the edge values, so the weights come out the
                    // same for both windings. It cannot be zero here, because InTriangle has
                    // turned such triangles away.
                    const float l0 = Edge(v[1].position, v[2].position, p) / area;
                    const float l1 = Edge(v[2].position, v[0].position, p) / area;
                    const float l2 = 1.0f - l0 - l1;
                    const float w = l0 * v[0].w + l1 * v[1].w + l2 * v[2].w;
                    // Halfway between a corner with w 1 and u 0 and one with w 0.5 and u 1, this
                    // gives u = 0.25 / 0.75, a third rather than a half: the nearer corner's
                    // texels take more of the screen.
                    const glm::vec2 uv = (l0 * v[0].w * v[0].uv + l1 * v[1].w * v[1].uv + l2 * v[2].w * v[2].uv) / w;
                    out = Over(out, Sample(c.sampler, uv) * v[0].color);
                }
                break;
            case CommandKind::Triangles:
                for (uint32_t i = c.first; i < c.first + c.count; i += 3) {
                    const Vertex &a = _vertices[i], &b = _vertices[i + 1], &d = _vertices[i + 2];
                    if (InTriangle(a.position, b.position, d.position, p)) out = Over(out, a.color);
                }
                break;
        }
    }
    return out;
}

std::optional<Rect> IntersectClips(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (!a) return b;
    if (!b) return a;
    // Raising the upper corner to at least the lower one turns clips that do not meet into an
    // empty rectangle instead of one with negative size: 0..10 and 20..30 give 20..20.
    const glm::vec2 lo = glm::max(a->Min(), b->Min()), hi = glm::max(glm::min(a->Max(), b->Max()), lo);
    return Rect::MinMax(lo, hi);
}

}  // namespace Engine::Draw
