/*
 * Opens one font file at each pixel size on first request and keeps the handles until the library
 * is destroyed. Get is the single way to a font: it starts SDL_ttf when first needed, and after
 * any failure it returns null for good, which Available and Measure then pass on.
 */
#include "engine/draw/Fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace Engine::Draw {
namespace {
// A static inside a function is built on first use, so the path is ready even for callers that run
// during static initialisation.
std::string& PathSetting() {
    static std::string path = FontLibrary::DefaultFontPath;
    return path;
}
}  // namespace

const std::string& FontLibrary::FontPath() { return PathSetting(); }
void FontLibrary::SetFontPath(std::string path) { PathSetting() = std::move(path); }

FontLibrary::FontLibrary(std::string path) : _path(std::move(path)) {}

FontLibrary::~FontLibrary() {
    if (_measurerInstalled) UI::Text::SetMeasurer({});
    // The fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [size, font] : _fonts) TTF_CloseFont(font);
    _fonts.clear();
    if (_ttfStarted) TTF_Quit();
}

bool FontLibrary::Available() { return Get(16) != nullptr; }

TTF_Font* FontLibrary::Get(int pixelSize) {
    if (_failed) return nullptr;
    // Clamping before the lookup lets sizes 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = _fonts.find(pixelSize); it != _fonts.end()) return it->second;
    if (!_ttfStarted) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("Draw: Fonts: cannot start SDL_ttf: ") + TTF_GetError());
            _failed = true;
            return nullptr;
        }
        _ttfStarted = true;
    }
    TTF_Font* font = TTF_OpenFont(_path.c_str(), pixelSize);
    if (!font) {
        // Once: from now on texts are skipped.
        Log::Error("Draw: Fonts: cannot open " + _path + ": " + TTF_GetError() + "; texts are not drawn");
        _failed = true;
        return nullptr;
    }
    _fonts.emplace(pixelSize, font);
    return font;
}

glm::vec2 FontLibrary::Measure(const std::string& text, float size) {
    TTF_Font* font = Get(int(std::lround(size)));
    if (!font) return {0.0f, 0.0f};
    int widest = 0, lines = 1;
    size_t start = 0;
    // Runs one past the end so that the last line is closed like the others. Empty lines add
    // height but no width: "a\n" counts as two lines, an empty text as one.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        if (i > start) {
            const std::string line = text.substr(start, i - start);
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        }
        if (i < text.size()) ++lines;
        start = i + 1;
    }
    return {float(widest), float(TTF_FontLineSkip(font) * lines)};
}

void FontLibrary::InstallMeasurer() {
    if (!Available()) return;  // the built-in rule stays
    // The measurer holds a bare pointer to this library.
    UI::Text::SetMeasurer([this](const std::string& text, float size) { return Measure(text, size); });
    _measurerInstalled = true;
}

}  // namespace Engine::Draw
