/*
 * Paints shapes, given as distance functions, on small canvases and reads the RGBA bytes back. One
 * test checks coverage for a table of shapes: full inside, none outside, partial just along the
 * outline. The other checks how translucent colours are stored and layered.
 */
#include "content/Art/Canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using namespace Ruvo::Art;
using glm::vec2;

// The RGBA8 bytes of pixel (x, y).
std::array<int, 4> At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    // Rows follow each other without padding, four bytes a pixel: at width 32, pixel (2, 2) starts
    // at byte (2 * 32 + 2) * 4 = 264.
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ArtCanvas, ShapesCoverInsideFullyOutsideNotAndOnlyTheirOutlineInPart) {
    struct Case {
        const char* what;
        Sdf shape;
        vec2 inside, outside;  // pixel coordinates
    };
    // Some points look swapped but are not. The ring's inside point (26, 16) lies on the circle of
    // radius 10 around (16, 16), whose centre is now empty, and the polygon's outside point (16,
    // 24) lies in its notch.
    const Case cases[] = {
        {"circle", Shapes::Circle(vec2(16, 16), 10), {16, 16}, {2, 2}},
        {"rounded box", Shapes::RoundBox(vec2(16, 16), vec2(10, 6), 3), {16, 16}, {1, 1}},
        {"capsule", Shapes::Capsule(vec2(6, 16), vec2(26, 16), 4), {16, 16}, {16, 4}},
        {"star", Shapes::Star(vec2(16, 16), 5, 12, 5), {16, 16}, {2, 30}},
        {"ring", Shapes::Outline(Shapes::Circle(vec2(16, 16), 10), 4), {26, 16}, {16, 16}},
        {"box minus hole", Shapes::Subtract(Shapes::RoundBox(vec2(16, 16), vec2(12, 12), 0), Shapes::Circle(vec2(16, 16), 6)),
         {6, 6}, {16, 16}},
        {"concave polygon", Shapes::Polygon({{4, 4}, {28, 4}, {28, 28}, {16, 12}, {4, 28}}), {8, 10}, {16, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(32, 32);
        canvas.Fill(c.shape, Rgb(0x204080));
        const auto rgba = canvas.Rgba8();
        EXPECT_EQ(At(rgba, 32, int(c.inside.x), int(c.inside.y))[3], 255);
        EXPECT_EQ(At(rgba, 32, int(c.outside.x), int(c.outside.y))[3], 0);
        // Anti-aliased: some pixels are covered in part, and only those the outline crosses.
        int partial = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int alpha = At(rgba, 32, x, y)[3];
                if (alpha == 0 || alpha == 255) continue;
                ++partial;
                // A pixel is sampled at its centre, hence the added 0.5. Partial cover is accepted
                // only where that centre is less than half a pixel from the outline.
                EXPECT_LT(std::abs(c.shape(vec2(x + 0.5f, y + 0.5f))), 0.5f) << x << "," << y;
            }
        EXPECT_GT(partial, 8);
    }
}

TEST(ArtCanvas, TranslucentPaintKeepsItsColourAndLayersCompositeOver) {
    Canvas canvas(4, 1);
    // The second argument is half the size: x runs from -2 to 6 and y from -1.5 to 2.5, so the 4
    // by 1 canvas is covered without any edge falling on it.
    const Sdf all = Shapes::RoundBox(vec2(2, 0.5f), vec2(4, 2), 0);
    canvas.Fill(all, Rgb(0xff0000, 0.5f));
    // Straight colour on the clear background: red at half alpha, not a darkened red.
    EXPECT_EQ(At(canvas.Rgba8(), 4, 1, 0), (std::array<int, 4>{255, 0, 0, 128}));
    // This box spans x from 2 to 4, so pixel 3 gets both layers and pixel 0 keeps the red one.
    // Alpha becomes 0.5 + 0.5 * 0.5 = 0.75, stored as 191, and red keeps 0.25 / 0.75 of the
    // colour, stored as 85.
    canvas.Fill(Shapes::RoundBox(vec2(3, 0.5f), vec2(1, 2), 0), Rgb(0x0000ff, 0.5f));
    // Blue half over red half: alpha 0.75, colour two thirds blue.
    EXPECT_EQ(At(canvas.Rgba8(), 4, 3, 0), (std::array<int, 4>{85, 0, 170, 191}));
    EXPECT_EQ(At(canvas.Rgba8(), 4, 0, 0), (std::array<int, 4>{255, 0, 0, 128}));
}

}  // namespace
