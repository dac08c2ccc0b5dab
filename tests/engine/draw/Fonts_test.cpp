/*
 * Checks that a font library measures text with its face, lends that measurer to UI text while it
 * lives, and leaves the built-in rule in place when the face cannot be opened.
 */
#include "engine/draw/Fonts.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace Engine::Draw::Tests {
namespace {

TEST(FontLibrary, MeasuresWithTheFaceAndInstallsItsMeasurer) {
    // Taken before any library exists, as the baseline for the last check.
    const glm::vec2 builtIn = UI::Text::Measure("Hi", 24);
    {
        FontLibrary fonts;
        // Stops here without a face, since every size would then be zero.
        ASSERT_TRUE(fonts.Available()) << FontLibrary::FontPath();
        const glm::vec2 hi = fonts.Measure("Hi", 24), wide = fonts.Measure("Hi there", 24);
        EXPECT_GT(hi.x, 0.0f);
        EXPECT_GT(wide.x, hi.x);
        EXPECT_EQ(fonts.Measure("Hi\nHi", 24).y, 2 * hi.y);
        fonts.InstallMeasurer();
        EXPECT_EQ(UI::Text::Measure("Hi", 24), hi);
    }
    // Gone with the library.
    EXPECT_EQ(UI::Text::Measure("Hi", 24), builtIn);
}

TEST(FontLibrary, MissingFaceIsLoggedOnceAndTextIsSkipped) {
    ScopedLogCapture log;
    FontLibrary fonts("/nonexistent/font.ttf");
    EXPECT_FALSE(fonts.Available());
    EXPECT_EQ(fonts.Get(12), nullptr);
    EXPECT_EQ(fonts.Measure("Hi", 12), glm::vec2(0.0f));
    fonts.InstallMeasurer();  // keeps the built-in rule
    EXPECT_EQ(UI::Text::Measure("Hi", 10), glm::vec2(10.0f, 12.0f));
    // Still one message after four calls on the faceless library.
    EXPECT_EQ(log.Sink().CountContaining("Draw: Fonts: cannot open /nonexistent/font.ttf"), 1u);
}

}  // namespace
}  // namespace Engine::Draw::Tests
