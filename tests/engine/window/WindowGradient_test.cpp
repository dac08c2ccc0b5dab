// Pixels of images under a two-colour gradient, plain and with a picture.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/ui/Canvas.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageGradient.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/window/WindowTest.h"
#include "tests/support/TestTextures.h"

namespace Engine::Tests {
namespace {

// One row of the parameter table: the gradient, the image it lies on and the way that image is
// drawn. The expected pixels are computed from these fields, so a new row needs no expected values
// of its own.
struct GradientCase {
    const char* name;
    UI::GradientDirection direction;
    Color start, end;
    Color tint;           // the image's own colour
    bool picture;         // a white picture under the gradient instead of a plain rectangle
    UI::ImageType type;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GradientCase; without it a failure prints the struct as raw bytes.
void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.name; }

class WindowGradient : public WindowTest, public ::testing::WithParamInterface<GradientCase> {};

// A 200×200 image at (60..260, 20..220) of a 320×240 window.
TEST_P(WindowGradient, BlendsFromTheStartEdgeToTheEnd) {
    const GradientCase& c = GetParam();
    Open();
    GameObject* canvas = GameObject::Create("canvas");
    canvas->AddComponent<UI::Canvas>();
    auto* r = UI::CreateUIObject("box", canvas)->GetComponent<UI::RectTransform>();
    r->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    r->SetSizeDelta({200, 200});
    r->SetAnchoredPosition({160, 120});
    auto* image = r->GetGameObject().AddComponent<UI::Image>();
    image->SetColor(c.tint);
    image->SetType(c.type);
    // Held for the whole test, not just inside the `if`, because the image is drawn in two
    // separate frames.
    Testing::RegisteredSprite sprite("gradient/white", Testing::SolidTexture(8, 8, {255, 255, 255, 255}));
    if (c.picture) image->SetSprite("gradient/white");
    auto* gradient = r->GetGameObject().AddComponent<UI::ImageGradient>();
    gradient->SetColors(c.start, c.end);
    gradient->SetDirection(c.direction);
    runtime.Step();
    const PixelImage img = window->Screenshot();
    const bool vertical = c.direction == UI::GradientDirection::Vertical;
    for (float t : {0.05f, 0.25f, 0.5f, 0.75f, 0.95f}) {
        // t = 0.05 gives 30 and t = 0.95 gives 210, both inside the box. A horizontal gradient
        // adds 40 because the box starts at x = 60; a vertical one is read along its middle, x =
        // 160.
        const int along = int(20 + 200 * t), across = 120;  // both axes span 20..220 once offset
        const int x = vertical ? across + 40 : along + 40, y = vertical ? along : across;
        // The tint multiplies each channel, alpha included. For HorizontalPlainTinted at t = 0.25
        // the blend is (0.75, 0, 0.25) at alpha 0.5, which over black gives about (96, 0, 32).
        const Color want = (c.start + (c.end - c.start) * t) * c.tint;
        // Over black, the alpha scales the colour.
        const glm::vec3 rgb = glm::vec3(want) * want.a * 255.0f;
        EXPECT_TRUE(PixelNear(img.At(x, y), int(std::lround(rgb.r)), int(std::lround(rgb.g)), int(std::lround(rgb.b)), 4))
            << "t " << t;
    }
    // Nothing outside the rectangle.
    EXPECT_TRUE(PixelNear(img.At(50, 120), 0, 0, 0));
    // The top edge is at y = 220, so this point is just above the box, as x = 50 is just left of
    // it.
    EXPECT_TRUE(PixelNear(img.At(160, 230), 0, 0, 0));
    // Off, the image is its own colour again.
    gradient->SetEnabled(false);
    runtime.Step();
    const PixelImage off = window->Screenshot();
    const glm::vec3 plain = glm::vec3(c.tint) * c.tint.a * 255.0f;
    // The point lies near the start of a vertical gradient, where VerticalPlain showed about 13;
    // white here means the gradient is really gone.
    EXPECT_TRUE(PixelNear(off.At(160, 30), int(std::lround(plain.r)), int(std::lround(plain.g)), int(std::lround(plain.b)), 4));
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowGradient,
    ::testing::Values(
        GradientCase{"VerticalPlain", UI::GradientDirection::Vertical, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, false,
                     UI::ImageType::Simple},
        GradientCase{"HorizontalPlainTinted", UI::GradientDirection::Horizontal, {1, 0, 0, 1}, {0, 0, 1, 1},
                     {1, 1, 1, 0.5f}, false, UI::ImageType::Simple},
        GradientCase{"VerticalPicture", UI::GradientDirection::Vertical, {0, 1, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, true,
                     UI::ImageType::Simple},
        GradientCase{"HorizontalTiledPicture", UI::GradientDirection::Horizontal, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 0, 1},
                     {1, 0.5f, 1, 1}, true, UI::ImageType::Tiled}),
    [](const ::testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Engine::Tests
