#pragma once
// One frame's drawing as a list of commands in screen pixels from the lower-left corner:
// clears, coloured triangles, textured triangles and text runs, each under an optional clip
// rectangle. The
// list is plain data: tests read it without a display, and a back end rasterises it.
//
// Colours are straight (not premultiplied) RGBA from 0 to 1; a triangle is blended over
// what is below by its alpha. Consecutive triangles under the same clip share one command.
// Textured triangles keep their own vertices (texture coordinates beside the position), so
// plain triangles stay as small as they were; each textured command reads one texture
// (TextureSampler.h) and consecutive ones under the same clip and sampler share a command.
// A textured pixel is the texel times the triangle's first vertex colour (the tint), alpha
// included, blended the same way.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Rect.h"
#include "engine/draw/TextureSampler.h"

namespace Engine::Draw {

struct Vertex {
    glm::vec2 position{0.0f};  // pixels from the lower-left corner
    glm::vec4 color{1.0f};
};

// An allocator whose growing leaves new elements as they are: a frame's vertex buffers are
// resized by their full size and then written, and a first pass of default values over
// megabytes of them would cost as much as the writing. Used only for plain data such as
// Vertex (trivially copyable aggregates); other construction is the standard allocator's.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using VertexVector = std::vector<Vertex, UninitializedAllocator<Vertex>>;

// A corner of a textured triangle. `w` weighs the coordinates for perspective: the
// coordinates are interpolated as uv × w and w across the screen and divided back (1 / depth
// for a corner seen in perspective; 1 everywhere for flat drawing, which is then affine).
struct TexVertex {
    glm::vec2 position{0.0f};  // pixels from the lower-left corner
    glm::vec2 uv{0.0f};
    float w = 1.0f;
    glm::vec4 color{1.0f};
};

using TexVertexVector = std::vector<TexVertex, UninitializedAllocator<TexVertex>>;

enum class CommandKind { Clear, Triangles, Text, TexturedTriangles };

struct Command {
    CommandKind kind = CommandKind::Triangles;
    std::optional<Rect> clip;  // pixels; none: the whole screen
    // Clear: the colour. Text: the colour of the run.
    glm::vec4 color{0.0f};
    // Triangles: the vertex range, three per triangle; every vertex opaque. Textured
    // triangles: the range in TexVertices() (`opaque` is not used).
    uint32_t first = 0;
    uint32_t count = 0;
    bool opaque = true;
    // Text: the run, its pixel font size and the upper-left corner of its line box.
    std::string text;
    int fontSize = 0;
    glm::vec2 origin{0.0f};
    // Text: the width and height the measurer gave the run (its box from `origin`).
    glm::vec2 size{0.0f};
    // Textured triangles: the texture they read.
    TextureSampler sampler;
};

class DrawList {
public:
    DrawList() = default;
    DrawList(int width, int height) : _width(width), _height(height) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    void Reset(int width, int height);

    // Clip for the commands added from now on; none for the whole screen.
    void SetClip(std::optional<Rect> clip) { _clip = clip; }
    const std::optional<Rect>& Clip() const { return _clip; }

    void Clear(const glm::vec4& color);
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // The same as AddTriangle for each three of `count` vertices in turn; `opaque` says
    // every one of them has alpha 1.
    void AddTriangles(const Vertex* vertices, size_t count, bool opaque);
    // Room for `count` vertices (a multiple of 3) at the end, as AddTriangles would take them,
    // for the caller to write before the list is read; their values are undefined until then.
    Vertex* AppendTriangles(size_t count, bool opaque);
    // A convex polygon as a fan from its first point, in one colour.
    void AddPolygon(const glm::vec2* points, int count, const glm::vec4& color);
    // Textured triangles, three vertices each, reading `sampler`; nothing without a texture.
    void AddTexturedTriangles(const TexVertex* vertices, size_t count, const TextureSampler& sampler);
    void AddText(std::string text, int fontSize, const glm::vec2& origin, const glm::vec2& size,
                 const glm::vec4& color);

    const VertexVector& Vertices() const { return _vertices; }
    const TexVertexVector& TexVertices() const { return _texVertices; }
    const std::vector<Command>& Commands() const { return _commands; }
    int TriangleCount() const { return int(_vertices.size() / 3); }

    // What the list paints at a pixel centre (x + 0.5, y + 0.5), from the lower-left, with
    // every triangle blended in order over the clears (text runs count as their colour over
    // their box; textured triangles sample their texture at the centre). For tests and tools; a back end may differ on edges by its fill rule.
    glm::vec4 ColorAt(int x, int y) const;

private:
    int _width = 0;
    int _height = 0;
    std::optional<Rect> _clip;
    VertexVector _vertices;
    TexVertexVector _texVertices;
    std::vector<Command> _commands;
};

// The intersection of two clips (none is everything).
std::optional<Rect> IntersectClips(const std::optional<Rect>& a, const std::optional<Rect>& b);

}  // namespace Engine::Draw
