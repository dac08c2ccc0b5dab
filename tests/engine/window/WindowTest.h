/*
 * Fixture that opens a real SDL window, feeds its input source to an InputSystem and lets a test
 * drive both one frame at a time. A test calls Open first, then queues synthetic events through
 * the Push helpers, which stamp them with this window's id, then steps the runtime so the frame
 * handles them. Results are read from the input system or from presented pixels, which PixelNear
 * compares with a tolerance.
 */
#pragma once
// A window on the test display (./test.sh starts Xvfb), with the input system reading it,
// on the manual clock. SDL events are pushed and handled by the next frame's pump.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "engine/camera/Screen.h"
#include "engine/input/Input.h"
#include "engine/window/Window.h"
#include "tests/support/TestRuntime.h"

namespace Engine::Tests {

class WindowTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE leaves the function on failure; window and input are then
    // still null. When called from SetUp, that fatal failure also keeps the test body from
    // running.
    void Open(int width = 320, int height = 240) {
        // Never skipped: a missing display is a failure here.
        ASSERT_TRUE(Window::DisplayAvailable()) << "no DISPLAY: run the window tests under ./test.sh (it starts Xvfb)";
        WindowSettings s;
        s.width = width;
        s.height = height;
        window = Window::Open(s);
        input = std::make_unique<InputSystem>(window->InputSource());
        runtime.Step();
    }
    // The input system reads from the window's source, so it is released first. Resetting a
    // pointer that a test has already emptied does nothing.
    ~WindowTest() override {
        input.reset();
        window.reset();
        Screen::Reset();
    }

    Uint32 Id() const { return SDL_GetWindowID(window->Handle()); }
    // SDL copies the event into its queue, so passing a local is fine. A result of 0 means an
    // event filter dropped it, which fails here too.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void PushButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = Id();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        // SDL counts y downwards from the top, whereas Pixel counts from the bottom: in a 240 high
        // window, y = 10 here is row 229 there.
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void PushMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = Id();
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        // Finger positions are fractions of the window from 0 to 1, not pixels.
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = Id();
        Push(e);
    }
    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = Id();
        e.window.event = event;
        Push(e);
    }
    void PushKey(bool down, SDL_Keycode key) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = Id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        Push(e);
    }
    void PushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = Id();
        // Text that does not fit the event's fixed array is cut, and stays terminated.
        SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
        Push(e);
    }
    // The presented pixel at screen coordinates (from the lower-left).
    glm::u8vec4 Pixel(int x, int y) const { return window->Screenshot().At(x, y); }

    Testing::TestRuntime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<InputSystem> input;
};

// Alpha is not compared. The channels are promoted to int before subtracting, so differences
// cannot wrap, and the tolerance is inclusive: with 3, a channel of 252 matches 255 and 251 does
// not.
inline ::testing::AssertionResult PixelNear(const glm::u8vec4& p, int r, int g, int b, int tolerance = 3) {
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ") is not ("
                                         << r << ", " << g << ", " << b << ")";
}

}  // namespace Engine::Tests
