#pragma once
// Rasterises draw lists on an SDL renderer. On the software renderer of a window, every
// command is filled straight into the window's surface (Rasterizer: many small triangles
// cost far less than through the renderer; large lists in bands of rows on the draw
// workers, BandedFill; texts blended from their rendered runs); on other renderers they go
// through SDL_RenderGeometry (opaque batches without blending; textured ones with an SDL
// texture made once per picture). Clips are SDL clip rectangles there. Text runs are rendered once
// per (text, size) and tinted per draw, dropped when unused for a while.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/BandedFill.h"
#include "engine/draw/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace Engine::Draw {

class FontLibrary;

class SdlBackend {
public:
    // `fonts` may be null (texts are then skipped); both must outlive the back end.
    SdlBackend(SDL_Renderer* renderer, FontLibrary* fonts);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Draws the list onto the renderer's target (not presented).
    void Render(const DrawList& list);
    int CachedTextCount() const { return int(_texts.size()); }

private:
    struct CachedText {
        SDL_Surface* surface = nullptr;  // the run in white, coverage in alpha
        SDL_Texture* texture = nullptr;  // made from it when drawn through the renderer
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };
    struct CachedPicture {
        SDL_Texture* texture = nullptr;
        std::weak_ptr<const Image::Texture> source;  // a texture freed and another made at its address
        uint64_t lastUsed = 0;
    };
    // The run of a text command, rendered on first use; null when it cannot be.
    CachedText* TextRun(const Command& c);
    void DrawText(const Command& c, int height);
    void FillDirect(const DrawList& list, const PixelTarget& target);
    void DrawTextured(const Command& c, const TexVertexVector& verts, int height);
    void ApplyClip(const std::optional<Rect>& clip, int height);
    // The window surface to fill directly, when the renderer draws into it.
    SDL_Surface* DirectSurface() const;

    bool _software = false;

    SDL_Renderer* _renderer;
    FontLibrary* _fonts;
    std::map<std::pair<std::string, int>, CachedText> _texts;
    std::map<const Image::Texture*, CachedPicture> _pictures;  // for renderers other than the window's
    uint64_t _frame = 0;
    std::vector<uint8_t> _scratch;  // SDL_Vertex array of a batch
    BandedFill _bands;  // large lists
    std::vector<TextBitmap> _textBitmaps;  // per command of the list being filled
};

}  // namespace Engine::Draw
