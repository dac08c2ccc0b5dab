#include "engine/draw/SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/draw/Fonts.h"
#include "engine/draw/Rasterizer.h"
#include "engine/draw/Workers.h"

namespace Engine::Draw {
namespace {

// Texts not drawn for this many frames lose their texture.
constexpr uint64_t kTextKeepFrames = 120;

Uint8 Channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(const glm::vec4& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Whether a run of clears and triangles is worth splitting over the draw workers. A small
// run (a few bars between two texts) costs less on the calling thread than waking the
// workers, which on a busy machine can take longer than the filling.
template <class V>
double TriangleBoxes(const V* v, uint32_t count, const PixelTarget& target, double area, double enough) {
    for (uint32_t i = 0; i + 2 < count && area < enough; i += 3) {
        const glm::vec2 a = v[i].position, b = v[i + 1].position, d = v[i + 2].position;
        const glm::vec2 lo = glm::min(a, glm::min(b, d)), hi = glm::max(a, glm::max(b, d));
        area += std::min(double(hi.x - lo.x) + 1.0, double(target.width) + 1.0) *
                std::min(double(hi.y - lo.y) + 1.0, double(target.height) + 1.0);
    }
    return area;
}

bool RunIsLarge(const std::vector<Command>& commands, const VertexVector& verts, const TexVertexVector& texVerts,
                size_t begin, size_t end, const PixelTarget& target) {
    constexpr double kLargeArea = 128.0 * 1024.0;  // pixels
    constexpr uint32_t kManyVertices = 3 * 1024;
    const double screen = double(target.width) * double(target.height);
    double area = 0.0;
    for (size_t k = begin; k < end; ++k) {
        const Command& c = commands[k];
        if (c.kind == CommandKind::Clear) {
            area += c.clip ? double(c.clip->width) * double(c.clip->height) : screen;
        } else if (c.kind == CommandKind::Text) {
            area += 4.0 * double(c.size.x) * double(c.size.y);
        } else if (c.kind == CommandKind::TexturedTriangles) {
            // Textured pixels cost several times a plain one.
            area = TriangleBoxes(texVerts.data() + c.first, c.count, target, area * 0.25, kLargeArea) * 4.0;
        } else {
            if (c.count >= kManyVertices) return true;
            for (uint32_t i = 0; i + 2 < c.count; i += 3) {
                const glm::vec2 a = verts[c.first + i].position, b = verts[c.first + i + 1].position,
                                d = verts[c.first + i + 2].position;
                const glm::vec2 lo = glm::min(a, glm::min(b, d)), hi = glm::max(a, glm::max(b, d));
                area += std::min(double(hi.x - lo.x) + 1.0, double(target.width) + 1.0) *
                        std::min(double(hi.y - lo.y) + 1.0, double(target.height) + 1.0);
            }
        }
        if (area >= kLargeArea) return true;
    }
    return false;
}

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer, FontLibrary* fonts) : _renderer(renderer), _fonts(fonts) {
    SDL_RendererInfo info;
    _software = SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

SDL_Surface* SdlBackend::DirectSurface() const {
    if (!_software || SDL_GetRenderTarget(_renderer)) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!s || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return nullptr;
    auto is8 = [](Uint32 mask) { return mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u; };
    if (!is8(s->format->Rmask) || !is8(s->format->Gmask) || !is8(s->format->Bmask)) return nullptr;
    return s;
}

SdlBackend::~SdlBackend() {
    for (auto& [key, t] : _texts) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        SDL_FreeSurface(t.surface);
    }
    for (auto& [key, t] : _pictures) SDL_DestroyTexture(t.texture);
}

void SdlBackend::DrawTextured(const Command& c, const TexVertexVector& verts, int height) {
    const Image::Texture* source = c.sampler.texture.get();
    const glm::ivec4 area = c.sampler.Area();
    if (!source || area.z <= 0) return;
    auto it = _pictures.find(source);
    if (it != _pictures.end() && it->second.source.expired()) {
        SDL_DestroyTexture(it->second.texture);
        _pictures.erase(it);
        it = _pictures.end();
    }
    if (it == _pictures.end()) {
        SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, source->width,
                                           source->height);
        if (!t) return;
        SDL_UpdateTexture(t, nullptr, source->pixels.data(), source->width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = _pictures.emplace(source, CachedPicture{t, c.sampler.texture, 0}).first;
    }
    it->second.lastUsed = _frame;
    // The renderer's geometry has no repeat within a part of a texture, nor perspective:
    // coordinates are clamped to the sampler's rectangle and interpolated on the screen.
    _scratch.resize(sizeof(SDL_Vertex) * c.count);
    auto* out = reinterpret_cast<SDL_Vertex*>(_scratch.data());
    const float tw = float(source->width), th = float(source->height);
    for (uint32_t i = 0; i < c.count; ++i) {
        const TexVertex& v = verts[c.first + i];
        const glm::vec2 uv = glm::clamp(v.uv, glm::vec2(0.0f), glm::vec2(1.0f));
        out[i].position = SDL_FPoint{v.position.x, float(height) - v.position.y};
        out[i].color = ToSdl(verts[c.first + i - i % 3].color);
        out[i].tex_coord = SDL_FPoint{(float(area.x) + uv.x * float(area.z)) / tw,
                                      (float(area.y) + (1.0f - uv.y) * float(area.w)) / th};
    }
    SDL_RenderGeometry(_renderer, it->second.texture, out, int(c.count), nullptr, 0);
}

void SdlBackend::ApplyClip(const std::optional<Rect>& clip, int height) {
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    // Pixels from the lower-left to SDL's from the upper-left; an empty clip stays empty.
    const int x0 = int(std::lround(clip->x)), x1 = int(std::lround(clip->x + clip->width));
    const int y0 = int(std::lround(height - (clip->y + clip->height))), y1 = int(std::lround(height - clip->y));
    SDL_Rect r{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    if (r.w == 0 || r.h == 0) r = SDL_Rect{-2, -2, 1, 1};  // SDL reads an empty rectangle as no clip
    SDL_RenderSetClipRect(_renderer, &r);
}

SdlBackend::CachedText* SdlBackend::TextRun(const Command& c) {
    if (!_fonts) return nullptr;
    auto key = std::make_pair(c.text, c.fontSize);
    auto it = _texts.find(key);
    if (it == _texts.end()) {
        TTF_Font* font = _fonts->Get(c.fontSize);
        if (!font) return nullptr;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, c.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) return nullptr;
        // Coverage in the top byte, as the window's own fill reads it.
        SDL_Surface* s = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                             ? rendered
                             : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        if (s != rendered) SDL_FreeSurface(rendered);
        if (!s) return nullptr;
        CachedText t;
        t.surface = s;
        t.width = s->w;
        t.height = s->h;
        it = _texts.emplace(std::move(key), t).first;
    }
    it->second.lastUsed = _frame;
    return &it->second;
}

void SdlBackend::DrawText(const Command& c, int height) {
    CachedText* t = TextRun(c);
    if (!t) return;
    if (!t->texture) {
        t->texture = SDL_CreateTextureFromSurface(_renderer, t->surface);
        if (!t->texture) return;
        SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
    }
    const SDL_Color col = ToSdl(c.color);
    SDL_SetTextureColorMod(t->texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t->texture, col.a);
    const SDL_Rect dst{int(std::lround(c.origin.x)), int(std::lround(height - c.origin.y)), t->width, t->height};
    SDL_RenderCopy(_renderer, t->texture, nullptr, &dst);
}

void SdlBackend::FillDirect(const DrawList& list, const PixelTarget& target) {
    // Every command into the window's pixels, texts too (from their rendered runs), in bands
    // of rows on the draw workers when the list is large: each band sees every command in
    // order, so every pixel gets what one pass would give it.
    const auto& commands = list.Commands();
    const int height = list.Height();
    _textBitmaps.assign(commands.size(), TextBitmap{});
    for (size_t k = 0; k < commands.size(); ++k) {
        const Command& c = commands[k];
        if (c.kind != CommandKind::Text) continue;
        if (const CachedText* t = TextRun(c))
            _textBitmaps[k] = TextBitmap{static_cast<const uint32_t*>(t->surface->pixels), t->surface->pitch / 4, t->width,
                                         t->height, int(std::lround(c.origin.x)), int(std::lround(height - c.origin.y))};
    }
    if (target.height >= 64 && Workers::Count() > 1 &&
        RunIsLarge(commands, list.Vertices(), list.TexVertices(), 0, commands.size(), target)) {
        _bands.Fill(target, list, 0, commands.size(), &_textBitmaps);
        return;
    }
    for (size_t k = 0; k < commands.size(); ++k) {
        const Command& cmd = commands[k];
        switch (cmd.kind) {
            case CommandKind::Clear: Rasterizer::FillRect(target, cmd.clip, cmd.color); break;
            case CommandKind::Triangles:
                Rasterizer::FillTriangles(target, list.Vertices().data() + cmd.first, cmd.count, cmd.clip, cmd.opaque);
                break;
            case CommandKind::TexturedTriangles:
                Rasterizer::FillTexturedTriangles(target, list.TexVertices().data() + cmd.first, cmd.count, cmd.sampler,
                                                  cmd.clip);
                break;
            case CommandKind::Text: Rasterizer::FillText(target, _textBitmaps[k], cmd.color, cmd.clip); break;
        }
    }
}

void SdlBackend::Render(const DrawList& list) {
    ++_frame;
    const int height = list.Height();
    const auto& verts = list.Vertices();
    SDL_Surface* surface = DirectSurface();
    PixelTarget target;
    if (surface) {
        target.pixels = static_cast<uint32_t*>(surface->pixels);
        target.pitch = surface->pitch / 4;
        target.width = std::min(surface->w, list.Width());
        target.height = std::min(surface->h, height);
        target.rShift = surface->format->Rshift;
        target.gShift = surface->format->Gshift;
        target.bShift = surface->format->Bshift;
        target.alphaMask = surface->format->Amask;
    }
    const auto& commands = list.Commands();
    if (surface) {
        SDL_RenderFlush(_renderer);  // the renderer may hold queued work that must land first
        FillDirect(list, target);
    }
    for (size_t ci = 0; ci < commands.size() && !surface; ++ci) {
        const Command& c = commands[ci];
        ApplyClip(c.clip, height);
        switch (c.kind) {
            case CommandKind::Clear: {
                const SDL_Color col = ToSdl(c.color);
                SDL_SetRenderDrawColor(_renderer, col.r, col.g, col.b, 255);
                SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
                if (c.clip) SDL_RenderFillRect(_renderer, nullptr);  // clear ignores the clip
                else SDL_RenderClear(_renderer);
                break;
            }
            case CommandKind::Triangles: {
                _scratch.resize(sizeof(SDL_Vertex) * c.count);
                auto* out = reinterpret_cast<SDL_Vertex*>(_scratch.data());
                for (uint32_t i = 0; i < c.count; ++i) {
                    const Vertex& v = verts[c.first + i];
                    out[i].position = SDL_FPoint{v.position.x, float(height) - v.position.y};
                    out[i].color = ToSdl(v.color);
                    out[i].tex_coord = SDL_FPoint{0.0f, 0.0f};
                }
                SDL_SetRenderDrawBlendMode(_renderer, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(_renderer, nullptr, out, int(c.count), nullptr, 0);
                break;
            }
            case CommandKind::TexturedTriangles: DrawTextured(c, list.TexVertices(), height); break;
            case CommandKind::Text: DrawText(c, height); break;
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        if (_frame - it->second.lastUsed > kTextKeepFrames || it->second.source.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = _pictures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (_frame - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            SDL_FreeSurface(it->second.surface);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine::Draw
