// The characters' portraits: 128 x 128 round pictures, one face each on a disc of the
// character's colour, told apart by hair, headwear and colours.
#include "content/Art/Assets.h"
#include "content/Art/Canvas.h"

namespace Ruvo::Art {
namespace {

using namespace Shapes;
using glm::vec2;
using glm::vec4;

constexpr int PortraitSize = 128;
const vec2 PortraitCentre(64.0f, 64.0f);
// The part of the picture a portrait may paint on: the disc inside the frame.
const Sdf Disc = Circle(PortraitCentre, 56);

struct Face {
    vec4 skin;
    vec4 eyes;
    float headRadius = 28;
};

void DrawFace(Canvas& c, const Face& f, const Sdf& head) {
    c.Fill(Moved(head, vec2(0, 4)), Rgb(0x000000, 0.25f));
    c.Fill(head, Paints::Radial(vec2(56, 60), 44, Shade(f.skin, 0.2f), f.skin));
    for (float x : {52.0f, 76.0f}) {
        c.Fill(Circle(vec2(x, 72), 6), Rgb(0xffffff));
        c.Fill(Circle(vec2(x + 1, 73), 3), f.eyes);
    }
    c.Fill(Capsule(vec2(56, 88), vec2(72, 88), 2.5f), Shade(f.skin, -0.5f));
}

// Frame, background and what the character wears, clipped to the disc.
template <typename DrawFeatures>
PictureAsset Portrait(const std::string& id, uint32_t colour, DrawFeatures features) {
    Canvas c(PortraitSize, PortraitSize);
    const vec4 base = Rgb(colour);
    c.Fill(Circle(PortraitCentre, 62), Shade(base, -0.5f));
    c.Fill(Disc, Paints::Radial(vec2(64, 40), 80, Shade(base, 0.35f), Shade(base, -0.1f)));
    features(c);
    c.Fill(Outline(Circle(PortraitCentre, 59), 4), Shade(base, 0.5f));
    return Finish("Portraits/" + id, c, true);
}

Sdf Head(float radius = 28) { return Circle(vec2(64, 76), radius); }

}  // namespace

std::vector<PictureAsset> DrawPortraits() {
    std::vector<PictureAsset> out;
    out.push_back(Portrait("blaze", 0xff6a00, [](Canvas& c) {
        // Flames for hair.
        const Sdf flames = Polygon({{34, 70}, {30, 36}, {44, 50}, {50, 18}, {62, 42}, {72, 14}, {80, 44},
                                    {90, 28}, {94, 56}, {98, 70}});
        c.Fill(Intersect(flames, Disc), Paints::Vertical(Rgb(0xffe14a), Rgb(0xe63312), 14, 70));
        DrawFace(c, {Rgb(0xf6c79a), Rgb(0x7a2a00)}, Head());
    }));
    out.push_back(Portrait("frost", 0x6ec6ff, [](Canvas& c) {
        DrawFace(c, {Rgb(0xdcefff), Rgb(0x1d4f91)}, Head());
        // A crown of ice spikes.
        c.Fill(Polygon({{38, 60}, {40, 34}, {50, 50}, {58, 24}, {64, 46}, {70, 24}, {78, 50}, {88, 34}, {90, 60}}),
               Paints::Vertical(Rgb(0xffffff), Rgb(0x9ad8ff), 24, 60));
        c.Fill(RoundBox(vec2(64, 58), vec2(27, 4), 3), Rgb(0xb8e6ff));
    }));
    out.push_back(Portrait("thorn", 0x3fae49, [](Canvas& c) {
        // Leaf ears on both sides and thorns on top.
        c.Fill(Polygon({{42, 70}, {16, 52}, {26, 80}}), Rgb(0x2f7d35));
        c.Fill(Polygon({{86, 70}, {112, 52}, {102, 80}}), Rgb(0x2f7d35));
        DrawFace(c, {Rgb(0xb7dc8c), Rgb(0x3b2410)}, Head());
        c.Fill(Intersect(Circle(vec2(64, 74), 30), RoundBox(vec2(64, 50), vec2(32, 10), 0)), Rgb(0x5b3a1e));
        for (float x : {44.0f, 56.0f, 68.0f, 80.0f})
            c.Fill(Polygon({{x - 5, 46}, {x + 1, 30}, {x + 5, 46}}), Rgb(0x5b3a1e));
    }));
    out.push_back(Portrait("volt", 0x9be22d, [](Canvas& c) {
        // Spiky hair with a lightning bolt on the forehead.
        c.Fill(Polygon({{32, 70}, {24, 40}, {42, 52}, {40, 22}, {56, 44}, {66, 16}, {74, 44}, {90, 22},
                        {88, 52}, {104, 40}, {96, 70}}),
               Rgb(0x2b2b40));
        DrawFace(c, {Rgb(0xffd9b0), Rgb(0x2b2b40)}, Head());
        c.Fill(Polygon({{68, 50}, {58, 62}, {64, 62}, {60, 72}, {72, 58}, {66, 58}}), Rgb(0xfff23a));
    }));
    out.push_back(Portrait("rook", 0x8d6e63, [](Canvas& c) {
        // A square head under an iron helmet.
        DrawFace(c, {Rgb(0xd9a77c), Rgb(0x2a1a10)}, RoundBox(vec2(64, 78), vec2(27, 26), 8));
        c.Fill(RoundBox(vec2(64, 50), vec2(32, 14), 10), Paints::Vertical(Rgb(0xc8ccd4), Rgb(0x6c7280), 36, 64));
        c.Fill(RoundBox(vec2(64, 62), vec2(34, 3), 2), Rgb(0x4a4f5a));
        for (float x : {44.0f, 64.0f, 84.0f}) c.Fill(Circle(vec2(x, 52), 2.5f), Rgb(0x4a4f5a));
    }));
    return out;
}

}  // namespace Ruvo::Art
