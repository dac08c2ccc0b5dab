#pragma once
// Fonts through SDL2_ttf: one face (DejaVu Sans unless set otherwise) opened at each pixel
// size asked for. The library measures texts for the UI model (InstallMeasurer replaces the
// built-in measurer of Text until the library goes) and gives the back end its fonts.
//
// A face that cannot be opened is logged once ("Draw: Fonts: cannot open ...") and the
// library reports itself unavailable: texts are then measured by the built-in rule and
// not drawn.
#include <map>
#include <string>

#include <glm/glm.hpp>

typedef struct _TTF_Font TTF_Font;

namespace Engine::Draw {

class FontLibrary {
public:
    static constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The face new libraries open: DefaultFontPath until set.
    static const std::string& FontPath();
    static void SetFontPath(std::string path);

    explicit FontLibrary(std::string path = FontPath());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const std::string& Path() const { return _path; }
    bool Available();
    // The face at a pixel size (clamped to 1..512); null when unavailable.
    TTF_Font* Get(int pixelSize);
    // Width of the widest line and height of all lines (line skip × lines), at `size`
    // rounded to whole pixels.
    glm::vec2 Measure(const std::string& text, float size);

    // Makes Text measure with this library (until it is destroyed or another installs).
    void InstallMeasurer();

private:
    std::string _path;
    bool _ttfStarted = false;
    bool _failed = false;
    bool _measurerInstalled = false;
    std::map<int, TTF_Font*> _fonts;
};

}  // namespace Engine::Draw
