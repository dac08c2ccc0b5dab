/*
 * Ties a single SDL window to the engine's frame loop. Open starts SDL video, creates the window
 * and its renderer, then adds two hooks: one pumps events into the input source, Screen,
 * Application and the focused text field, the other builds the draw list, lays the overlays on it
 * and presents it. The hooks and callbacks capture a raw pointer to the Window, so the destructor
 * unhooks them before it frees what they use. g_current points to the open window and makes a
 * second Open throw.
 */
#include "engine/window/Window.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/camera/Screen.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/draw/Fonts.h"
#include "engine/draw/SdlBackend.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/RewardedVideoNetwork.h"
#include "engine/ui/Clipboard.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/window/ImageFile.h"
#include "engine/window/KeyMap.h"

namespace Engine {
namespace {

Window* g_current = nullptr;

class SdlClipboard final : public UI::IClipboardBackend {
public:
    std::string GetText() override {
        // SDL hands over a buffer that the caller must release with SDL_free, so the text is
        // copied out first.
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    void SetText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

// The event system's selection is tried first; the search of the whole world then finds a field
// that is focused without being selected. Null when no field has the focus.
UI::InputField* FocusedField() {
    if (auto* es = UI::EventSystem::Current())
        if (GameObject* selected = es->CurrentSelectedGameObject())
            if (auto* field = selected->GetComponent<UI::InputField>(); field && field->IsFocused()) return field;
    for (auto* field : World::FindObjectsOfType<UI::InputField>())
        if (field->IsFocused()) return field;
    return nullptr;
}

// SDL counts the middle button before the right one, here the right comes first. Further buttons
// give -1, which HandleEvent passes on to the input source as it is.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

glm::u8vec4 PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("PixelImage::At: outside the image");
    // Rows are stored from the top while y counts from the bottom. In a 4x3 image, (1, 0) lies in
    // stored row 2, so its bytes start at (2 * 4 + 1) * 4 = 36.
    const size_t i = (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Window::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as absent.
    return (x && *x) || (w && *w);
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    if (g_current) throw std::logic_error("Only one Engine::Window may be open at a time");
    if (!Runtime::Exists()) throw std::logic_error("Window::Open: the engine runtime must exist first");
    if (settings.width <= 0 || settings.height <= 0) throw std::invalid_argument("Window::Open: invalid size");
    // Mouse and touch stay apart: the pump drops the mouse events SDL makes from touches,
    // and touch events are never made from the mouse (the input source emulates those).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL holds the screen saver off by default; this lets it run.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The software renderer draws into the window surface; X shows it as it is (no GPU
    // texture behind the surface, no GL driver loaded).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("Window: cannot start SDL video: ") + SDL_GetError());
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    w->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                  settings.height, flags);
    if (!w->_window) {
        // The message is copied before the cleanup, because further SDL calls can replace it.
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("Window: cannot create the window: " + error);
    }
    // The software renderer: the same pixels on every machine, no GPU needed.
    w->_renderer = SDL_CreateRenderer(w->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!w->_renderer) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(w->_window);
        // The throw below destroys w, and its destructor destroys any window still stored here;
        // without the null the same window would be destroyed twice.
        w->_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("Window: cannot create the renderer: " + error);
    }
    g_current = w.get();
    w->_fonts = std::make_unique<Draw::FontLibrary>();
    w->_fonts->InstallMeasurer();
    w->_backend = std::make_unique<Draw::SdlBackend>(w->_renderer, w->_fonts.get());
    w->_input = std::make_shared<DesktopInputSource>();
    Window* raw = w.get();
    w->_input->SetBeforePoll([raw] { raw->PumpEvents(); });
    UI::Clipboard::SetBackend(std::make_shared<SdlClipboard>());
    w->_pumpHook = FrameLoop::AddHook(LoopPhase::EarlyUpdate, "window events", [raw] { raw->PumpEvents(); });
    w->_drawHook = FrameLoop::AddHook(LoopPhase::Draw, "window draw", [raw] { raw->DrawFrame(); });
    // A client with a window shows its local notifications when they are due.
    Platform::LocalNotifications::AttachToFrameLoop();
    w->_notificationListener = Platform::LocalNotifications::Delivered().Add([raw](const Platform::LocalNotification& n) {
        // A new notification replaces the banner on show and starts its time afresh.
        raw->_banner = Banner{n.title, n.text, raw->_fonts->Measure(n.title, BannerTitleSize),
                              raw->_fonts->Measure(n.text, BannerTextSize), Time::RealtimeSinceStartup() + BannerSeconds};
    });
    Application::SetHeadless(false);
    // Gives Screen its first size without waiting for a resize event.
    w->Resized();
    // SDL sends SDL_TEXTINPUT only while text input is on, and typed characters reach the input
    // fields by no other event.
    SDL_StartTextInput();
    Log::Info("Window: opened " + std::to_string(w->Width()) + "x" + std::to_string(w->Height()));
    return w;
}

Window* Window::Current() { return g_current; }

Window::~Window() {
    FrameLoop::RemoveHook(_pumpHook);
    FrameLoop::RemoveHook(_drawHook);
    Platform::LocalNotifications::Delivered().Remove(_notificationListener);
    Platform::LocalNotifications::DetachFromFrameLoop();
    // The input source is shared and may outlive the window, so its callback, which holds a raw
    // pointer to this object, is emptied.
    if (_input) _input->SetBeforePoll({});
    UI::Clipboard::SetBackend(nullptr);
    // The backend was given a bare pointer to the fonts and to the renderer, so it goes before
    // both; the renderer in turn goes before its window.
    _backend.reset();
    _fonts.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Shuts down every SDL subsystem, not video alone, so nothing else in the process may still
    // rely on SDL here.
    SDL_Quit();
    Application::SetHeadless(true);
    g_current = nullptr;
}

int Window::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return h;
}

void Window::Resized() {
    int w = 0, h = 0;
    // A failed query or an empty size leaves Screen at its last usable resolution.
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && w > 0 && h > 0) Screen::SetResolution(w, h);
}

void Window::PumpEvents() {
    const int64_t frame = Time::FrameCount();
    if (frame == _pumpedFrame) return;
    // Marked before the events are handled, so a handler that leads back here in the same frame
    // returns at once instead of starting a nested pump.
    _pumpedFrame = frame;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Expects SDL_TEXTINPUT or SDL_KEYDOWN only, since any other type would make e.key read the wrong
// member of the union. Characters arrive as text events; of the key presses just Backspace and the
// two Enter keys act, so a letter is not typed twice.
void Window::TypeIntoFocusedField(const SDL_Event& e) {
    UI::InputField* field = FocusedField();
    if (!field) return;
    if (e.type == SDL_TEXTINPUT) {
        field->TypeText(e.text.text);
    } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
        field->Backspace();
    } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
        if (field->GetLineType() == UI::LineType::MultiLineNewline) field->TypeText("\n");
        else field->Submit();
    }
}

void Window::HandleEvent(const SDL_Event& e) {
    // Used to flip y for mouse and fingers: at a height of 720, SDL's row 0 becomes 719 and row
    // 719 becomes 0.
    const float h = float(Screen::Height());
    // SDL's pixels run from the upper-left corner, ours from the lower-left.
    auto pixel = [h](int x, int y) { return glm::vec2(float(x), h - 1.0f - float(y)); };
    // A rewarded video on screen covers the game: Escape (or a click) closes it, and no key,
    // click or touch reaches the game beneath.
    if (auto* video = Platform::RewardedVideoNetwork::Playing()) {
        // A click closes on its release, not its press. Were it the press, the video would be gone
        // when the release arrived, and the game would get half a click.
        const bool closes = (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) ||
                            (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID);
        // Mouse motion is not in the list, so the pointer's position stays current under the
        // video. Quit and window events pass as well.
        const bool input = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONDOWN ||
                           e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP ||
                           e.type == SDL_FINGERMOTION || e.type == SDL_TEXTINPUT;
        if (closes) video->CloseVideo();
        if (input) return;
    }
    switch (e.type) {
        case SDL_QUIT: Application::Quit(0); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: Resized(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!Application::IsFocused()) Application::RaiseFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Once the focus is gone, key releases go to another window; without this call
                    // a held key would stay down. It runs whether or not Application already
                    // counts as unfocused.
                    _input->FocusLost();
                    if (Application::IsFocused()) Application::RaiseFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    _minimized = true;
                    if (!Application::IsPaused()) Application::RaisePause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    // These events also arrive without a minimise before them. The flag keeps such
                    // an event, for example a plain maximise, from lifting a pause raised
                    // elsewhere.
                    if (_minimized) {
                        _minimized = false;
                        if (Application::IsPaused()) Application::RaisePause(false);
                    }
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) _input->MouseMove(pixel(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID)
                _input->MouseButton(MouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                                    pixel(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window. At 1280x720, a touch at (0.5,
            // 0.25) lands on (640, 720 - 1 - 180) = (640, 539).
            const glm::vec2 at(e.tfinger.x * float(Screen::Width()), h - 1.0f - e.tfinger.y * h);
            // One key per device and finger.
            const int64_t key = int64_t(uint64_t(e.tfinger.touchId) * 1000003u) ^ int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) _input->FingerDown(key, at);
            else if (e.type == SDL_FINGERMOTION) _input->FingerMove(key, at);
            else _input->FingerUp(key, at);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is kept from the input source, where it would look like fresh presses,
            // but still reaches the text field, so holding Backspace goes on deleting.
            if (!e.key.repeat) _input->Key(ToKeyCode(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            if (e.type == SDL_KEYDOWN) TypeIntoFocusedField(e);
            break;
        case SDL_TEXTINPUT: TypeIntoFocusedField(e); break;
        default: break;
    }
}

void Window::DrawBanner() {
    if (!_banner) return;
    if (Time::RealtimeSinceStartup() > _banner->until) {
        _banner.reset();
        return;
    }
    const float w = float(_list.Width()), h = float(_list.Height());
    // At most 520 wide, with at least 10 pixels free on either side: a list 1280 wide gives 520 at
    // x = 380, one 400 wide gives 380 at x = 10.
    const float bannerW = std::min(w - 20.0f, 520.0f), bannerH = 64.0f;
    const float x = (w - bannerW) * 0.5f, top = h - 10.0f;
    const glm::vec2 box[4] = {{x, top - bannerH}, {x + bannerW, top - bannerH}, {x + bannerW, top}, {x, top}};
    // A clip still set from the frame's earlier drawing would cut the banner off.
    _list.SetClip(std::nullopt);
    _list.AddPolygon(box, 4, glm::vec4(0.08f, 0.08f, 0.1f, 0.9f));
    const glm::vec4 white(1.0f);
    _list.AddText(_banner->title, int(BannerTitleSize), {x + 14.0f, top - 8.0f}, _banner->titleSize, white);
    _list.AddText(_banner->text, int(BannerTextSize), {x + 14.0f, top - 36.0f}, _banner->textSize,
                  glm::vec4(0.85f, 0.85f, 0.85f, 1.0f));
}

void Window::DrawVideoPlaceholder() {
    auto* video = Platform::RewardedVideoNetwork::Playing();
    if (!video || !video->Showing()) return;
    const auto& showing = *video->Showing();
    const float w = float(_list.Width()), h = float(_list.Height());
    const glm::vec2 screen[4] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
    _list.SetClip(std::nullopt);
    _list.AddPolygon(screen, 4, glm::vec4(0.02f, 0.02f, 0.04f, 0.96f));
    // Rounded up, so 2.3 seconds left reads "3 s" and 0 appears only once the full duration has
    // passed, which is also when the last line changes to the reward. The max stops an overrun
    // from going negative.
    const int left = int(std::ceil(std::max(0.0, showing.durationSeconds - showing.elapsedSeconds)));
    const std::string lines[3] = {"Rewarded video", std::to_string(left) + " s",
                                  left > 0 ? "Esc or a click closes it without the reward" : "Reward earned"};
    const float sizes[3] = {BannerTitleSize * 1.5f, BannerTitleSize, BannerTextSize};
    // y grows upwards: the first line starts 50 above the middle, and each next one sits lower by
    // the measured height plus a gap of 14.
    float top = h * 0.5f + 50.0f;
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 extent = _fonts->Measure(lines[i], sizes[i]);
        _list.AddText(lines[i], int(sizes[i]), {(w - extent.x) * 0.5f, top}, extent, glm::vec4(1.0f));
        top -= extent.y + 14.0f;
    }
}

void Window::DrawFrame() {
    // The order of the calls is the stacking order: scene and UI, then the video's cover, then the
    // banner, which therefore stays readable over a video.
    _stats = Draw::BuildFrame(_list);
    DrawVideoPlaceholder();
    DrawBanner();
    _backend->Render(_list);
    SDL_RenderPresent(_renderer);
}

PixelImage Window::Screenshot() const {
    PixelImage img;
    SDL_GetRendererOutputSize(_renderer, &img.width, &img.height);
    // Sized before the read, so that after a failure the caller still gets a full-sized image,
    // with a log line and no exception.
    img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);
    // This format is named from the highest byte of a 32-bit value down; on a little-endian
    // machine the bytes lie in memory as R, G, B, A, the order At and EncodePng use.
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, img.rgba.data(), img.width * 4) != 0)
        Log::Error(std::string("Window: cannot read the pixels: ") + SDL_GetError());
    return img;
}

bool Window::SaveScreenshot(const std::string& path) const {
    const auto format = ImageFileFormatOf(path);
    if (!format) {
        Log::Error("Window: cannot write the screenshot " + path + ": the name ends neither in .png nor in .bmp");
        return false;
    }
    PixelImage img = Screenshot();
    if (*format == ImageFileFormat::Png) {
        const std::vector<uint8_t> bytes = EncodePng(img.width, img.height, img.rgba);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
        // write.
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) {
            Log::Error("Window: cannot write the screenshot " + path + ": " + std::strerror(errno));
            // Leaves no truncated PNG behind.
            std::remove(path.c_str());
        }
        return ok;
    }
    // The surface borrows img's pixels instead of copying them, so img must live until
    // SDL_FreeSurface, which leaves the pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        Log::Error(std::string("Window: cannot make the screenshot: ") + SDL_GetError());
        return false;
    }
    const bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    if (!ok) Log::Error("Window: cannot write the screenshot " + path + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace Engine
