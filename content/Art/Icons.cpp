// The currency, box and match-type icons: 128 x 128 pictures on a clear background.
#include <cmath>
#include <numbers>

#include "content/Art/Assets.h"
#include "content/Art/Canvas.h"

namespace Ruvo::Art {
namespace {

using namespace Shapes;
using glm::vec2;
using glm::vec4;

// The coordinates below are written out for a 128 pixel canvas, so a change here alone would crop
// the icons or leave them in a corner, not scale them. Centre is half of it and has to move along.
constexpr int Size = 128;
const vec2 Centre(64.0f, 64.0f);
const vec4 ShadowColour = Rgb(0x000000, 0.35f);
const vec4 White = Rgb(0xffffff);

// A faceted stone: the outline filled with `base`, then each facet in its own shade.
void Facets(Canvas& c, const std::vector<std::vector<vec2>>& facets, const std::vector<float>& shades, vec4 base) {
    // Paints the facets alone; the caller fills the whole outline first, so a gap between two
    // neighbours shows the stone's colour and not the background. Facet i takes shade i, so
    // `shades` must be at least as long as `facets`; a shorter list would be read past its end.
    for (size_t i = 0; i < facets.size(); ++i) c.Fill(Polygon(facets[i]), Shade(base, shades[i]));
}

PictureAsset Coins() {
    Canvas c(Size, Size);
    // The shadow goes down first so that the coin covers all but its lower edge. Shifted by 5 it
    // reaches down to 64 + 54 + 5 = 123, still inside the picture.
    c.Shadow(Circle(Centre, 54), vec2(0, 5), 4, ShadowColour);
    c.Fill(Circle(Centre, 54), Rgb(0xb8860b));
    // The bright spot sits up and to the left, at (50, 48). That is about 21 from the centre, so
    // the farthest point of the 48 disc is about 69 away and the gradient of 70 runs out just at
    // the rim.
    c.Fill(Circle(Centre, 48), Paints::Radial(Centre + vec2(-14, -16), 70, Rgb(0xffe680), Rgb(0xf0a800)));
    c.Fill(Outline(Circle(Centre, 40), 3), Rgb(0xc99400));
    // An embossed five-pointed star in the middle.
    c.Fill(Star(Centre + vec2(0, 2), 5, 24, 11), Rgb(0xb8860b, 0.6f));
    // The same star two pixels higher than the dark one, which stays visible as a lower edge. In
    // the other order the dark star would dull the light one.
    c.Fill(Star(Centre, 5, 24, 11), Rgb(0xfff2b0));
    c.Fill(Capsule(vec2(38, 40), vec2(46, 30), 3), Rgb(0xffffff, 0.6f));
    return Finish("Icons/Currency/RuvoCoins", c, true);
}

PictureAsset Gems() {
    Canvas c(Size, Size);
    const vec4 green = Rgb(0x21c45a);
    // The facets below repeat these five corners and meet at the inner points (50, 46) and (78,
    // 46). A corner moved here must be moved in each facet that uses it, or the stone no longer
    // fills its outline.
    const std::vector<vec2> outline = {{40, 18}, {88, 18}, {112, 46}, {64, 112}, {16, 46}};
    c.Shadow(Polygon(outline), vec2(0, 5), 4, ShadowColour);
    c.Fill(Polygon(outline), green);
    // Shades follow the facet order: the top face is the lightest at 0.45 and the lower right one
    // the darkest at -0.35, as if lit from the upper left.
    Facets(c,
           {{{40, 18}, {88, 18}, {78, 46}, {50, 46}},
            {{40, 18}, {50, 46}, {16, 46}},
            {{88, 18}, {112, 46}, {78, 46}},
            {{16, 46}, {50, 46}, {64, 112}},
            {{50, 46}, {78, 46}, {64, 112}},
            {{78, 46}, {112, 46}, {64, 112}}},
           {0.45f, 0.2f, -0.1f, -0.15f, 0.1f, -0.35f}, green);
    c.Fill(Capsule(vec2(52, 26), vec2(70, 26), 2.5f), Rgb(0xffffff, 0.7f));
    return Finish("Icons/Currency/Gems", c, true);
}

PictureAsset Diamonds() {
    Canvas c(Size, Size);
    const vec4 blue = Rgb(0x3fa9f5);
    const std::vector<vec2> outline = {{34, 22}, {94, 22}, {118, 50}, {64, 114}, {10, 50}};
    c.Shadow(Polygon(outline), vec2(0, 5), 4, ShadowColour);
    c.Fill(Polygon(outline), blue);
    // Eight facets tile the outline: three along the top edge, which is split at (64, 22), one at
    // each side and three running down to the tip. As with the gem, they share corners with the
    // outline and need one shade each.
    Facets(c,
           {{{34, 22}, {64, 22}, {48, 50}},
            {{64, 22}, {94, 22}, {80, 50}},
            {{64, 22}, {80, 50}, {48, 50}},
            {{34, 22}, {48, 50}, {10, 50}},
            {{94, 22}, {118, 50}, {80, 50}},
            {{10, 50}, {48, 50}, {64, 114}},
            {{48, 50}, {80, 50}, {64, 114}},
            {{80, 50}, {118, 50}, {64, 114}}},
           {0.55f, 0.35f, 0.7f, 0.2f, 0.0f, -0.1f, 0.25f, -0.35f}, blue);
    return Finish("Icons/Currency/Diamonds", c, true);
}

PictureAsset Stars() {
    Canvas c(Size, Size);
    // A five-pointed star reaches 58 above its centre but only about 47 below it. Moved down by 4
    // it spans roughly 10 to 115, which leaves similar margins at top and bottom.
    const Sdf star = Star(Centre + vec2(0, 4), 5, 58, 26);
    c.Shadow(star, vec2(0, 5), 4, ShadowColour);
    c.Fill(star, Rgb(0xe09a00));
    c.Fill(Star(Centre + vec2(0, 4), 5, 48, 21),
           Paints::Vertical(Rgb(0xfff066), Rgb(0xffb300), 10, 110));
    c.Fill(Capsule(vec2(56, 30), vec2(62, 22), 3), Rgb(0xffffff, 0.7f));
    return Finish("Icons/Currency/Stars", c, true);
}

PictureAsset Experience() {
    Canvas c(Size, Size);
    const Sdf hexagon = Regular(Centre, 6, 58);
    c.Shadow(hexagon, vec2(0, 5), 4, ShadowColour);
    c.Fill(hexagon, Rgb(0x5b2a86));
    // The gradient's ends, 14 and 114, are the centre 64 minus and plus the radius 50; change them
    // together with the radius.
    c.Fill(Regular(Centre, 6, 50), Paints::Vertical(Rgb(0xb06ee8), Rgb(0x7d3cc0), 14, 114));
    // Two chevrons pointing up.
    for (float y : {58.0f, 84.0f}) {
        // `y` is the height of the feet and the tip lies 22 above: 58 gives a tip at 36, 84 one at
        // 62. Both strokes end in the same point, so their round ends close the corner.
        c.Fill(Capsule(vec2(40, y), vec2(64, y - 22), 7), White);
        c.Fill(Capsule(vec2(64, y - 22), vec2(88, y), 7), White);
    }
    return Finish("Icons/Currency/XP", c, true);
}

// A closed box: body, lid, bands and a latch in the colours of its size.
PictureAsset Box(const char* name, vec4 wood, vec4 band, vec4 latch) {
    Canvas c(Size, Size);
    // RoundBox takes a centre and half sizes: the body spans 40 to 112 in height and the lid 20 to
    // 52. The gradients below use these same numbers.
    const Sdf body = RoundBox(vec2(64, 76), vec2(50, 36), 8);
    const Sdf lid = RoundBox(vec2(64, 36), vec2(54, 16), 10);
    // One shadow for the joined shape; two separate ones would darken twice where lid and body
    // overlap.
    c.Shadow(Union(body, lid), vec2(0, 5), 4, ShadowColour);
    c.Fill(body, Paints::Vertical(wood, Shade(wood, -0.35f), 40, 112));
    // Painted after the body, whose top 12 pixels (40 to 52) it hides, so the lid seems to close
    // over it.
    c.Fill(lid, Paints::Vertical(Shade(wood, 0.25f), wood, 20, 52));
    c.Fill(Outline(lid, 3), Shade(wood, -0.5f));
    c.Fill(Outline(body, 3), Shade(wood, -0.5f));
    for (float x : {32.0f, 96.0f}) c.Fill(RoundBox(vec2(x, 72), vec2(6, 52), 2), band);
    // The latch spans 43 to 69 and so straddles the lid's lower edge at 52, holding lid and body
    // together.
    c.Fill(RoundBox(vec2(64, 56), vec2(11, 13), 4), latch);
    c.Fill(Circle(vec2(64, 58), 4), Shade(latch, -0.6f));
    return Finish(name, c, true);
}

// A round badge in the match type's colour with a light glyph on it.
template <typename DrawGlyph>
PictureAsset Badge(const std::string& id, uint32_t colour, DrawGlyph glyph) {
    Canvas c(Size, Size);
    const vec4 base = Rgb(colour);
    c.Shadow(Circle(Centre, 58), vec2(0, 4), 4, ShadowColour);
    c.Fill(Circle(Centre, 58), Shade(base, -0.45f));
    c.Fill(Circle(Centre, 52), Paints::Radial(Centre + vec2(-12, -18), 80, Shade(base, 0.3f), base));
    // The glyph comes last, over both discs, and nothing clips it: each drawing has to keep within
    // the inner disc of radius 52 by its own coordinates.
    glyph(c);
    return Finish("Icons/MatchTypes/" + id, c, true);
}

// The glyph with its drop shadow.
void Glyph(Canvas& c, const Sdf& shape, vec4 colour = Rgb(0xfff8e7)) {
    // The shadow belongs to one call, so it also falls on whatever was painted before. Parts that
    // should cast a single shadow are joined with Union and passed together.
    c.Fill(Moved(shape, vec2(0, 3)), Rgb(0x000000, 0.3f));
    c.Fill(shape, colour);
}

std::vector<PictureAsset> MatchTypeIcons() {
    std::vector<PictureAsset> out;
    out.push_back(Badge("battle_royale", 0xd63a3a, [](Canvas& c) {
        Glyph(c, Polygon({{34, 84}, {30, 42}, {48, 60}, {64, 34}, {80, 60}, {98, 42}, {94, 84}}));
    }));
    out.push_back(Badge("grab_time", 0xe0a020, [](Canvas& c) {
        Glyph(c, Union(Polygon({{40, 32}, {88, 32}, {64, 64}}), Polygon({{64, 64}, {88, 96}, {40, 96}})));
        // A second call on purpose: the upper bar spans 26 to 34 and its shadow reaches 37, which
        // sets it off from the triangle starting at 32.
        Glyph(c, Union(RoundBox(vec2(64, 30), vec2(28, 4), 2), RoundBox(vec2(64, 98), vec2(28, 4), 2)));
    }));
    out.push_back(Badge("practice", 0x3c9d4e, [](Canvas& c) {
        Glyph(c, Union(Outline(Circle(Centre, 32), 8), Circle(Centre, 10)));
    }));
    out.push_back(Badge("rooftop_madness", 0xf07020, [](Canvas& c) {
        // The walls begin at 58, four pixels above the roof's lower edge at 62, so no seam shows
        // between them.
        Glyph(c, Union(Polygon({{28, 62}, {64, 30}, {100, 62}}), RoundBox(vec2(64, 78), vec2(24, 20), 2)));
        // The door is no hole but a patch in the badge's colour, so this value must follow the one
        // given to Badge. The gate and the dice pips below work the same way.
        c.Fill(RoundBox(vec2(64, 86), vec2(7, 12), 2), Rgb(0xf07020));
    }));
    out.push_back(Badge("base_busters", 0x2f6fd0, [](Canvas& c) {
        Glyph(c, Polygon({{36, 98}, {36, 34}, {48, 34}, {48, 44}, {58, 44}, {58, 34}, {70, 34}, {70, 44},
                          {80, 44}, {80, 34}, {92, 34}, {92, 98}}));
        c.Fill(RoundBox(vec2(64, 86), vec2(9, 12), 8), Rgb(0x2f6fd0));
    }));
    out.push_back(Badge("teleport_royale", 0x8a3fd1, [](Canvas& c) {
        Glyph(c, Outline(Circle(Centre, 34), 6));
        Glyph(c, Outline(Circle(Centre, 20), 6));
        Glyph(c, Circle(Centre, 6));
    }));
    out.push_back(Badge("coin_rush", 0xc99a06, [](Canvas& c) {
        // Drawn from the bottom up. The coins are 18 tall and 18 apart, so they just touch, and
        // each upper one drops its 3 pixel shadow on the coin below; top down, that shadow would
        // be painted over.
        for (float y : {88.0f, 70.0f, 52.0f}) {
            Glyph(c, RoundBox(vec2(64, y), vec2(28, 9), 9), Rgb(0xffd84a));
            c.Fill(Outline(RoundBox(vec2(64, y), vec2(28, 9), 9), 2.5f), Rgb(0xa67c00));
        }
    }));
    out.push_back(Badge("territory_control", 0x159a8c, [](Canvas& c) {
        Glyph(c, Union(RoundBox(vec2(44, 66), vec2(4, 36), 2), Polygon({{48, 32}, {96, 46}, {48, 62}})));
    }));
    out.push_back(Badge("generated_royale", 0x5a6e8c, [](Canvas& c) {
        Glyph(c, RoundBox(Centre, vec2(32, 32), 9));
        for (vec2 d : {vec2(48, 48), vec2(80, 48), vec2(64, 64), vec2(48, 80), vec2(80, 80)})
            c.Fill(Circle(d, 6), Rgb(0x5a6e8c));
    }));
    out.push_back(Badge("quick_and_dirty", 0x9a6232, [](Canvas& c) {
        Glyph(c, Polygon({{72, 24}, {38, 70}, {60, 70}, {52, 104}, {90, 54}, {68, 54}}));
    }));
    out.push_back(Badge("training", 0x7dbb3a, [](Canvas& c) {
        Glyph(c, Union(Union(RoundBox(vec2(36, 64), vec2(8, 22), 4), RoundBox(vec2(92, 64), vec2(8, 22), 4)),
                       RoundBox(Centre, vec2(24, 5), 2)));
        Glyph(c, Union(RoundBox(vec2(24, 64), vec2(5, 13), 3), RoundBox(vec2(104, 64), vec2(5, 13), 3)));
    }));
    out.push_back(Badge("dungeon_royale", 0x4a2f6e, [](Canvas& c) {
        const Sdf arch = Union(Circle(vec2(64, 54), 24), RoundBox(vec2(64, 78), vec2(24, 24), 0));
        // The opening's box ends at 104, two pixels below the arch at 102, so the cut goes right
        // through the bottom edge and leaves no line across the threshold.
        Glyph(c, Subtract(arch, Union(Circle(vec2(64, 56), 14), RoundBox(vec2(64, 80), vec2(14, 24), 0))));
        c.Fill(Circle(vec2(70, 76), 3), Rgb(0xfff8e7));
    }));
    return out;
}

}  // namespace

std::vector<PictureAsset> DrawIcons() {
    std::vector<PictureAsset> out = {Coins(), Gems(), Diamonds(), Stars(), Experience()};
    out.push_back(Box("Icons/Boxes/Regular", Rgb(0xa8692c), Rgb(0x6e6e78), Rgb(0xd9d9e0)));
    out.push_back(Box("Icons/Boxes/Mega", Rgb(0x2f7fd8), Rgb(0xd9e6f5), Rgb(0xffd54a)));
    out.push_back(Box("Icons/Boxes/Ultra", Rgb(0x8e3fd6), Rgb(0xffc83a), Rgb(0xfff2b0)));
    for (auto& icon : MatchTypeIcons()) out.push_back(std::move(icon));
    return out;
}

}  // namespace Ruvo::Art
