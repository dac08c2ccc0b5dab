// The window's life: closing, resizing, the clipboard and screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/ui/Clipboard.h"
#include "tests/engine/window/WindowTest.h"
#include "tests/support/TempDir.h"

namespace Engine::Tests {
namespace {

// Opens the default 320 by 240 window before each test; the sizes expected below rest on that.
class WindowLifeTest : public WindowTest {
protected:
    void SetUp() override { Open(); }
};

TEST_F(WindowLifeTest, OpeningSetsTheScreenAndTheHeadlessFlag) {
    EXPECT_EQ(Screen::Width(), 320);
    EXPECT_EQ(Screen::Height(), 240);
    EXPECT_FALSE(Application::IsHeadless());
    EXPECT_EQ(Window::Current(), window.get());
    // Only one window may be open at a time, and the failed second Open leaves the first one
    // current.
    EXPECT_THROW(Window::Open(), std::logic_error);
    window.reset();
    input.reset();
    EXPECT_TRUE(Application::IsHeadless());
    EXPECT_EQ(Window::Current(), nullptr);
}

TEST_F(WindowLifeTest, ClosingQuitsWithExitCodeZero) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    // The quit request appears only once a frame has pumped the queued event.
    runtime.Step();
    EXPECT_TRUE(FrameLoop::QuitRequested());
    EXPECT_EQ(FrameLoop::ExitCode(), 0);
}

TEST_F(WindowLifeTest, ResizeSetsTheScreen) {
    SDL_SetWindowSize(window->Handle(), 400, 300);
    // The display server answers asynchronously: poll frames, bounded.
    EXPECT_TRUE(runtime.StepUntil([] { return Screen::Width() == 400 && Screen::Height() == 300; }, 600));
    // One more frame, so that the screenshot is taken after a frame that began with the new size.
    runtime.Step();
    EXPECT_EQ(window->Screenshot().width, 400);
}

TEST_F(WindowLifeTest, ClipboardIsTheDesktops) {
    UI::Clipboard::SetText("copied text");
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "copied text");
    // SDL hands over an allocated string that the caller must free with SDL_free.
    SDL_free(text);
    // Now the other direction: text set through SDL must be what the UI reads.
    SDL_SetClipboardText("from the desktop");
    EXPECT_EQ(UI::Clipboard::GetText(), "from the desktop");
}

TEST_F(WindowLifeTest, ScreenshotIsWrittenInTheFormatItsExtensionNames) {
    Testing::TempDir dir;
    const std::string png = (dir.Path() / "shot.png").string();
    ASSERT_TRUE(window->SaveScreenshot(png));
    std::ifstream in(png, std::ios::binary);
    const std::vector<char> head{std::istreambuf_iterator<char>(in), {}};
    // Enough bytes for the signature and the width and height fields, so the indexing below stays
    // in range.
    ASSERT_GE(head.size(), 24u);
    // Byte 0 is a non-text marker, so the letters start at byte 1.
    EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
    // The width is stored big-endian in bytes 16 to 19: 320 is 0x140, so byte 19 holds 0x40.
    EXPECT_EQ(uint8_t(head[19]), 320 & 0xff);  // the width's low byte in the header
    // An unsupported extension is refused and leaves no file behind.
    EXPECT_FALSE(window->SaveScreenshot((dir.Path() / "shot.jpg").string()));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "shot.jpg"));
    // A missing folder is not created; the save reports false.
    EXPECT_FALSE(window->SaveScreenshot((dir.Path() / "missing" / "shot.png").string()));

    const std::string path = (dir.Path() / "shot.bmp").string();
    ASSERT_TRUE(window->SaveScreenshot(path));
    // Reading the file back through SDL proves that it is a valid bitmap, not just that something
    // was written.
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 240);
    SDL_FreeSurface(s);
    EXPECT_FALSE(window->SaveScreenshot((dir.Path() / "missing" / "shot.bmp").string()));
}

}  // namespace
}  // namespace Engine::Tests
