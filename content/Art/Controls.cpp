// The on-screen controls: the joystick's base, handle and aim ring, and the buttons, which
// are drawn to be sliced (their rounded corners stay unscaled, the middle stretches).
#include <cmath>
#include <numbers>

#include "content/Art/Assets.h"
#include "content/Art/Canvas.h"

namespace Ruvo::Art {
namespace {

using namespace Shapes;
using glm::vec2;
using glm::vec4;

PictureAsset JoystickBase() {
    Canvas c(256, 256);
    const vec2 centre(128, 128);
    c.Fill(Circle(centre, 124), Paints::Radial(centre, 124, Rgb(0x141828, 0.25f), Rgb(0x141828, 0.5f)));
    c.Fill(Outline(Circle(centre, 120), 6), Rgb(0xffffff, 0.6f));
    c.Fill(Outline(Circle(centre, 78), 2), Rgb(0xffffff, 0.25f));
    // Arrows pointing up, right, down and left.
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * std::numbers::pi_v<float> / 2.0f;
        const vec2 dir(std::sin(a), -std::cos(a));
        const vec2 side(-dir.y, dir.x);
        const vec2 tip = centre + dir * 108.0f;
        c.Fill(Polygon({tip, tip - dir * 14.0f + side * 12.0f, tip - dir * 14.0f - side * 12.0f}),
               Rgb(0xffffff, 0.55f));
    }
    return Finish("Controls/JoystickBase", c, true);
}

PictureAsset JoystickHandle() {
    Canvas c(128, 128);
    const vec2 centre(64, 64);
    c.Shadow(Circle(centre, 54), vec2(0, 4), 5, Rgb(0x000000, 0.4f));
    c.Fill(Circle(centre, 54), Paints::Radial(vec2(52, 48), 70, Rgb(0xffffff), Rgb(0xb8c0d0)));
    c.Fill(Outline(Circle(centre, 52), 3), Rgb(0x8890a0));
    c.Fill(Outline(Circle(centre, 34), 2), Rgb(0x8890a0, 0.5f));
    return Finish("Controls/JoystickHandle", c, true);
}

PictureAsset AimRing() {
    Canvas c(256, 256);
    const vec2 centre(128, 128);
    c.Fill(Outline(Circle(centre, 116), 8), Rgb(0xffffff, 0.8f));
    c.Fill(Outline(Circle(centre, 116), 14), Rgb(0xffffff, 0.15f));
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * std::numbers::pi_v<float> / 6.0f;
        const vec2 dir(std::sin(a), -std::cos(a));
        c.Fill(Capsule(centre + dir * 96.0f, centre + dir * 106.0f, 2.5f), Rgb(0xffffff, 0.7f));
    }
    return Finish("Controls/AimRing", c, true);
}

// A raised button face over a darker base, 96 x 64; the corners (24 each side, 28 at the
// bottom where the base shows) stay unscaled.
PictureAsset Button(const char* name, uint32_t colour) {
    Canvas c(96, 64);
    const vec4 face = Rgb(colour);
    c.Fill(RoundBox(vec2(48, 34), vec2(47, 29), 18), Shade(face, -0.45f));
    c.Fill(RoundBox(vec2(48, 29), vec2(46, 28), 17), Paints::Vertical(Shade(face, 0.3f), face, 2, 56));
    c.Fill(Outline(RoundBox(vec2(48, 29), vec2(46, 28), 17), 2), Shade(face, -0.3f));
    c.Fill(RoundBox(vec2(48, 14), vec2(34, 6), 6), Rgb(0xffffff, 0.25f));
    return Finish(name, c, true, glm::ivec4(24, 28, 24, 24));
}

}  // namespace

std::vector<PictureAsset> DrawControls() {
    return {JoystickBase(),
            JoystickHandle(),
            AimRing(),
            Button("Buttons/Primary", 0xffb81c),
            Button("Buttons/Secondary", 0x2f8cff),
            Button("Buttons/Danger", 0xe53935),
            Button("Buttons/Disabled", 0x9098a6)};
}

}  // namespace Ruvo::Art
