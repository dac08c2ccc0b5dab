#pragma once
// The desktop window (SDL2, software renderer). Opening it, after the runtime exists:
//  - the event pump runs once per frame, first in EarlyUpdate and in any case before the
//    input system polls its source; it never blocks. Resizes set Screen; focus changes and
//    minimising raise Application::RaiseFocus / RaisePause (focus loss also releases every
//    key and button and cancels every finger); closing the window quits with exit code 0.
//    Typed text goes to the focused input field (TypeText), Backspace and Return to its
//    Backspace and Submit (Return types a line break in a multi-line newline field).
//  - every frame, in the loop's Draw phase, the frame's draw list is built from the scene
//    and the UI and rasterised, then presented.
//  - the clipboard is the desktop's; Text measures with the window's font.
// One window exists at a time; closing it (the destructor) undoes all of that.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/CallbackList.h"
#include "engine/core/FrameLoop.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/window/DesktopInputSource.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace Engine {

namespace Draw {
class FontLibrary;
class SdlBackend;
}  // namespace Draw

struct WindowSettings {
    std::string title = "ruvo";
    int width = 1280;
    int height = 720;
    bool resizable = true;
};

// RGBA pixels, rows from the top.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at column x, row y counted from the lower-left corner (screen pixels).
    glm::u8vec4 At(int x, int y) const;
};

class Window {
public:
    // Whether a display to open a window on is named in the environment (DISPLAY or
    // WAYLAND_DISPLAY).
    static bool DisplayAvailable();
    // Opens the window. Throws std::runtime_error when SDL cannot (no display, no video),
    // std::logic_error when one is open or no runtime exists.
    static std::unique_ptr<Window> Open(const WindowSettings& settings = {});
    static Window* Current();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int Width() const;
    int Height() const;
    SDL_Window* Handle() const { return _window; }
    DesktopInputSource& Input() { return *_input; }
    // For Engine::InputSystem.
    std::shared_ptr<DesktopInputSource> InputSource() const { return _input; }

    // Handles every waiting event (at most once per frame; later calls in the same frame
    // do nothing). The loop calls it; tests may too.
    void PumpEvents();
    // Handles one event as the pump would.
    void HandleEvent(const SDL_Event& event);
    // Builds, rasterises and presents the frame (the loop's Draw phase calls it).
    void DrawFrame();
    const Draw::DrawList& LastDrawList() const { return _list; }
    const Draw::FrameStats& LastFrameStats() const { return _stats; }

    // The presented pixels.
    PixelImage Screenshot() const;
    // Writes them as a PNG or BMP file, as the path's extension names; false (and a log
    // line naming the path) for any other extension or a failed write.
    bool SaveScreenshot(const std::string& path) const;

private:
    Window() = default;
    void Resized();
    void TypeIntoFocusedField(const SDL_Event& event);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Draw::FontLibrary> _fonts;
    std::unique_ptr<Draw::SdlBackend> _backend;
    std::shared_ptr<DesktopInputSource> _input;
    Draw::DrawList _list;
    Draw::FrameStats _stats;
    HookId _pumpHook = 0;
    HookId _drawHook = 0;
    static constexpr double BannerSeconds = 5.0;
    static constexpr float BannerTitleSize = 22.0f, BannerTextSize = 18.0f;
    // The last local notification delivered, shown as a banner at the top for a few seconds.
    struct Banner {
        std::string title, text;
        glm::vec2 titleSize{0.0f}, textSize{0.0f};  // measured once, when it arrives
        double until = 0;
    };
    std::optional<Banner> _banner;
    CallbackId _notificationListener = 0;
    void DrawBanner();
    // The placeholder of a rewarded video playing: a full-screen cover with the time left.
    void DrawVideoPlaceholder();
    int64_t _pumpedFrame = -1;
    bool _minimized = false;
};

}  // namespace Engine
