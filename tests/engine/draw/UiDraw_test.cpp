/*
 * User interface elements are placed on a canvas, a whole frame is built, and the result is read
 * back as pixel colours or as text commands. The fixture makes one overlay canvas that covers the
 * 200 x 100 screen, so positions given under Root() are screen pixels with y upwards. Without a
 * camera the background is black, and tests that need a world behind the canvas add a camera
 * themselves. Text is checked through its commands, whose origin, size and font size follow from
 * the measurer. The measurer and the sprite registry are shared between tests, so whoever changes
 * them puts them back.
 */
#include "engine/draw/UiDraw.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/draw/FrameDrawer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "tests/engine/draw/DrawTestScene.h"
#include "tests/support/TestTextures.h"

namespace Engine::Draw::Tests {
namespace {

class UiDrawTest : public DrawScene {
protected:
    // The canvas exists before anything a test adds, so it is older than any other canvas or
    // camera in the scene.
    UiDrawTest() { canvas = Overlay(); }
    DrawList Frame() {
        DrawList list;
        BuildFrame(list);
        return list;
    }
    // Elements parented here are laid out in screen pixels.
    GameObject* Root() { return &canvas->GetGameObject(); }
    UI::Canvas* canvas;
};

TEST_F(UiDrawTest, ImageOnlyInsideItsRect) {
    // Centre and size, so the image covers x from 30 to 70 and y from 40 to 60. The samples lie
    // one to three pixels inside or outside these edges.
    ImageBox(Root(), {50, 50}, {40, 20}, kRed);
    const DrawList list = Frame();
    EXPECT_TRUE(Near(list.ColorAt(50, 50), kRed));
    EXPECT_TRUE(Near(list.ColorAt(31, 41), kRed));
    EXPECT_TRUE(Near(list.ColorAt(68, 58), kRed));
    for (auto [x, y] : {std::pair{29, 50}, {71, 50}, {50, 38}, {50, 61}}) EXPECT_TRUE(Near(list.ColorAt(x, y), kBlack)) << x << "," << y;
}

TEST_F(UiDrawTest, GroupAlphaMultipliesDown) {
    // Both boxes cover the whole canvas, so the positions of the images inside them are still
    // screen positions.
    auto* outer = Box(Root(), {100, 50}, {200, 100});
    outer->GetGameObject().AddComponent<UI::CanvasGroup>()->SetAlpha(0.5f);
    auto* inner = Box(&outer->GetGameObject(), {100, 50}, {200, 100});
    ImageBox(&inner->GetGameObject(), {50, 50}, {20, 20}, {1, 1, 1, 1});
    auto* halfImage = ImageBox(&inner->GetGameObject(), {150, 50}, {20, 20}, {1, 1, 1, 1});
    // The alphas multiply on the way down: 0.5 from the outer group times 0.5 here gives 0.25 of
    // white over black.
    halfImage->GetGameObject().AddComponent<UI::CanvasGroup>()->SetAlpha(0.5f);
    auto* ignoring = ImageBox(&inner->GetGameObject(), {100, 80}, {20, 20}, {1, 1, 1, 1});
    auto* g = ignoring->GetGameObject().AddComponent<UI::CanvasGroup>();
    // The chain starts anew at this group. Its own alpha is left alone, so the image shows at full
    // strength inside a half faded parent.
    g->SetIgnoreParentGroups(true);
    const DrawList list = Frame();
    EXPECT_TRUE(Near(list.ColorAt(50, 50), {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Near(list.ColorAt(150, 50), {0.25f, 0.25f, 0.25f, 1}));
    EXPECT_TRUE(Near(list.ColorAt(100, 80), {1, 1, 1, 1}));
}

TEST_F(UiDrawTest, FillsCutTheRectangle) {
    struct Case {
        UI::FillMethod method;
        // What the number means depends on the method: for horizontal fills 0 is the left edge and
        // 1 the right one, for vertical ones 0 is the bottom and 1 the top, and for full circles 0
        // is the bottom and 2 the top.
        int origin;
        bool clockwise;
        float amount;
        std::vector<std::pair<int, int>> lit, dark;  // pixels of a 100×80 image at (50..150, 10..90)
    };
    // With a quarter filled from the right, the coloured part starts at x = 150 - 25 = 125,
    // between the samples at 120 and 130.
    const Case cases[] = {
        // 0.25 from the left: 20 % of the width is coloured, 30 % is not.
        {UI::FillMethod::Horizontal, 0, true, 0.25f, {{70, 50}}, {{80, 50}}},
        {UI::FillMethod::Horizontal, 1, true, 0.25f, {{130, 50}}, {{120, 50}}},
        {UI::FillMethod::Vertical, 0, true, 0.5f, {{100, 30}}, {{100, 70}}},
        {UI::FillMethod::Vertical, 1, true, 0.5f, {{100, 70}}, {{100, 30}}},
        // From the bottom, clockwise: half of it is the left half.
        {UI::FillMethod::Radial360, 0, true, 0.5f, {{60, 50}, {90, 20}}, {{140, 50}, {110, 20}}},
        {UI::FillMethod::Radial360, 0, false, 0.5f, {{140, 50}}, {{60, 50}}},
        // From the top, clockwise, a quarter: the upper right.
        {UI::FillMethod::Radial360, 2, true, 0.25f, {{140, 85}}, {{60, 85}, {140, 15}}},
        {UI::FillMethod::Radial360, 0, true, 1.0f, {{52, 12}, {148, 88}, {52, 88}, {148, 12}}, {}},
        // Around the bottom edge's middle, half of the half disc: the left part.
        {UI::FillMethod::Radial180, 0, true, 0.5f, {{60, 80}}, {{140, 80}}},
        // Around the lower-left corner, clockwise from the left edge: the upper-left part.
        {UI::FillMethod::Radial90, 0, true, 0.5f, {{60, 85}}, {{145, 15}}},
    };
    auto* image = ImageBox(Root(), {100, 50}, {100, 80}, kRed);
    // The fill settings below only cut an image of this type.
    image->SetType(UI::ImageType::Filled);
    // One image serves all rows, so each row sets all four values and nothing is left over from
    // the row before.
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        const DrawList list = Frame();
        for (auto [x, y] : c.lit) EXPECT_TRUE(Near(list.ColorAt(x, y), kRed)) << int(c.method) << "/" << c.origin << " " << x << "," << y;
        for (auto [x, y] : c.dark) EXPECT_TRUE(Near(list.ColorAt(x, y), kBlack)) << int(c.method) << "/" << c.origin << " " << x << "," << y;
    }
    // An empty fill must give no triangles at all, not a shape without area.
    image->SetFillAmount(0.0f);
    EXPECT_EQ(Frame().TriangleCount(), 0);
}

TEST_F(UiDrawTest, MaskClipsItsChildren) {
    // The mask covers 30 to 70 in both directions.
    auto* mask = Box(Root(), {50, 50}, {40, 40});
    mask->GetGameObject().AddComponent<UI::RectMask2D>();
    // Positions count from the parent's lower-left corner, so (20, 20) is again (50, 50) on the
    // screen. The image below covers 0 to 100, far more than the mask, and being a grandchild it
    // shows that the clip passes through a box without a mask.
    auto* child = Box(&mask->GetGameObject(), {20, 20}, {100, 100});
    ImageBox(&child->GetGameObject(), {50, 50}, {100, 100}, kGreen);
    const DrawList list = Frame();
    EXPECT_TRUE(Near(list.ColorAt(50, 50), kGreen));
    EXPECT_TRUE(Near(list.ColorAt(31, 31), kGreen));
    // This sample and the next are inside the image but outside the mask, so only the clip can
    // make them black.
    EXPECT_TRUE(Near(list.ColorAt(75, 50), kBlack));
    EXPECT_TRUE(Near(list.ColorAt(50, 25), kBlack));
}

TEST_F(UiDrawTest, TextRunsAreLaidOutByTheMeasurerAndAnchored) {
    // The box covers x from 50 to 150 and y from 30 to 70.
    auto* t = Box(Root(), {100, 50}, {100, 40})->GetGameObject().AddComponent<UI::Text>();
    t->SetFontSize(10);
    // The tags take no room: the line is measured as "abcd", 20 pixels wide and 12 high.
    t->SetText("ab<color=#FF0000>cd</color>");
    t->SetColor(kGreen);
    struct Case {
        UI::TextAnchor anchor;
        // The origin is the upper-left corner of the run. Centred, that is (100 - 10, 50 + 6) =
        // (90, 56); at the lower right it is (150 - 20, 30 + 12) = (130, 42).
        glm::vec2 origin;  // of the first run (built-in measurer: 5 px a character, 12 px a line)
    };
    for (const Case& c : {Case{UI::TextAnchor::UpperLeft, {50, 70}}, Case{UI::TextAnchor::MiddleCenter, {90, 56}},
                          Case{UI::TextAnchor::LowerRight, {130, 42}}}) {
        t->SetAlignment(c.anchor);
        const DrawList list = Frame();
        // These point into the list's own commands, so they are good only while the list of this
        // round exists.
        std::vector<const Command*> texts;
        for (auto& cmd : list.Commands())
            if (cmd.kind == CommandKind::Text) texts.push_back(&cmd);
        // Every change of colour starts a new run. This is an ASSERT because both entries are read
        // below.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->text, "ab");
        EXPECT_EQ(texts[0]->origin, c.origin) << int(c.anchor);
        EXPECT_EQ(texts[0]->color, kGreen);
        EXPECT_EQ(texts[1]->text, "cd");
        // The second run starts where the first ends, two characters of 5 pixels further right.
        EXPECT_EQ(texts[1]->origin, c.origin + glm::vec2(10, 0));
        EXPECT_EQ(texts[1]->color, kRed);
        EXPECT_EQ(texts[0]->fontSize, 10);
    }
}

// A text's layout is kept between frames: each row changes one input of it and the next
// frame must show the change.
TEST_F(UiDrawTest, KeptTextLayoutFollowsTextRectAndMeasurer) {
    UI::RectTransform* box = Box(Root(), {100, 50}, {100, 40});
    auto* t = box->GetGameObject().AddComponent<UI::Text>();
    t->SetFontSize(10);
    t->SetAlignment(UI::TextAnchor::MiddleCenter);
    // The measurer is shared by all texts. Resetting it in a destructor also works when an ASSERT
    // leaves the test early; an empty function brings the built-in measurer back.
    struct MeasurerReset {
        ~MeasurerReset() { UI::Text::SetMeasurer({}); }
    } reset;
    // The rows build on each other and must stay in this order: the rectangle moved in one row is
    // still moved in all the later ones.
    struct Row {
        const char* change;
        std::function<void()> apply;
        std::string text;
        glm::vec2 origin;
        // The size on the screen, which includes the scale of the rectangle, and not the value set
        // on the text.
        int fontSize;
        float width;
    };
    // The built-in measurer: half the font size a character, 1.2 font sizes a line.
    const Row rows[] = {
        {"first frame", [&] { t->SetText("ab"); }, "ab", {95, 56}, 10, 10},
        {"same frame again", [] {}, "ab", {95, 56}, 10, 10},
        {"new text", [&] { t->SetText("abcd"); }, "abcd", {90, 56}, 10, 20},
        {"moved rect", [&] { box->SetAnchoredPosition({120, 50}); }, "abcd", {110, 56}, 10, 20},
        // Twice the size on the screen: 200 x 80 around (120, 50), a 20 px font.
        {"scaled rect", [&] { box->GetTransform().SetLocalScale(glm::vec3(2, 2, 1)); }, "abcd", {100, 62}, 20, 40},
        {"new measurer",
         [] {
             // Four characters at a 20 pixel font are now 4 x 20 x 0.7 = 56 wide, so the centred
             // line starts at 120 - 28 = 92. The text itself has not changed, so a layout kept by
             // text alone would still be 40 wide.
             UI::Text::SetMeasurer([](const std::string& s, float size) {
                 return glm::vec2(float(s.size()) * size * 0.7f, size * 1.2f);
             });
         },
         "abcd", {92, 62}, 20, 56},
        {"rich text off", [&] {
             // With rich text off the tags are ordinary characters: 25 x 14 = 350 pixels, wider
             // than the box and still one line. Centred on 120 it starts at 120 - 175 = -55, left
             // of the screen.
             t->SetText("<color=#FF0000>ab</color>");
             t->SetRichText(false);
         },
         "<color=#FF0000>ab</color>", {-55, 62}, 20, 350},
    };
    // Each row is drawn once, so the frame right after a change already has to show it.
    for (const Row& row : rows) {
        row.apply();
        const DrawList list = Frame();
        std::vector<const Command*> texts;
        for (auto& cmd : list.Commands())
            if (cmd.kind == CommandKind::Text) texts.push_back(&cmd);
        ASSERT_EQ(texts.size(), 1u) << row.change;
        EXPECT_EQ(texts[0]->text, row.text) << row.change;
        EXPECT_EQ(texts[0]->origin, row.origin) << row.change;
        EXPECT_EQ(texts[0]->fontSize, row.fontSize) << row.change;
        EXPECT_EQ(texts[0]->size.x, row.width) << row.change;
    }
}

TEST_F(UiDrawTest, SortingOrderOneOverZeroOverTheWorld) {
    TopDown({0, 0, 0}, 5.0f);
    // Large enough to fill the view, so the blue shows wherever no canvas covers it.
    Primitive(PrimitiveType::Cube, {0, 0, 0}, kBlue, glm::vec3(20));
    UI::Canvas* top = Overlay(1);
    // Created after the sorting-order-1 canvas, drawn below it.
    ImageBox(&top->GetGameObject(), {100, 50}, {20, 20}, kRed);
    ImageBox(Root(), {100, 50}, {60, 60}, kGreen);
    const DrawList list = Frame();
    // Red, green and blue all lie at this pixel, so it shows the order of the two canvases. The
    // next sample is beside the red image and the last one beside both.
    EXPECT_TRUE(Near(list.ColorAt(100, 50), kRed));
    EXPECT_TRUE(Near(list.ColorAt(120, 50), kGreen));
    EXPECT_TRUE(Near(list.ColorAt(180, 50), kBlue));
}

TEST_F(UiDrawTest, WorldSpaceBarLandsAtItsCornersProjection) {
    Camera* cam = Rig({0, 0, 0}, 49.0f, 71.82f);
    GameObject* hud = GameObject::Create("hud");
    auto* world = hud->AddComponent<UI::Canvas>();
    world->SetRenderMode(UI::RenderMode::WorldSpace);
    auto* root = UI::RectTransform::Of(*hud);
    // The size is in world units here, not in pixels.
    root->SetSizeDelta({4, 1});
    hud->GetTransform().SetPosition({5, 3, 2});
    // Facing the camera, the bar projects to an upright rectangle, so two opposite corners are
    // enough to tell which pixels it covers.
    hud->GetTransform().SetRotation(cam->GetTransform().Rotation());  // facing the camera
    // Centred at half the canvas size and as large as the canvas, the bar fills it completely.
    auto* bar = ImageBox(hud, {2, 0.5f}, {4, 1}, kRed);
    const auto corners = bar->GetRectTransform()->GetWorldCorners();
    const DrawList list = Frame();
    // Corner 0 is the lower left and corner 2 the upper right.
    const glm::vec3 lo = cam->WorldToScreenPoint(corners[0]), hi = cam->WorldToScreenPoint(corners[2]);
    // The samples below go one pixel in from one side and two from the other, so the bar has to be
    // wider than that for them to lie inside it.
    ASSERT_GT(hi.x - lo.x, 4.0f);
    EXPECT_TRUE(Near(list.ColorAt(int(lo.x + 1), int(lo.y + 1)), kRed));
    EXPECT_TRUE(Near(list.ColorAt(int(hi.x - 2), int(hi.y - 2)), kRed));
    EXPECT_TRUE(Near(list.ColorAt(int(lo.x - 2), int(lo.y)), kBlack));
    EXPECT_TRUE(Near(list.ColorAt(int(hi.x + 2), int(hi.y)), kBlack));
}

TEST_F(UiDrawTest, HiddenElementsAreNotDrawn) {
    ImageBox(Root(), {20, 50}, {10, 10}, kRed)->SetEnabled(false);
    ImageBox(Root(), {50, 50}, {10, 10}, kRed)->GetGameObject().SetActive(false);
    // An image at alpha 0 would not change a pixel even if it were drawn, which is why the check
    // below counts triangles.
    ImageBox(Root(), {80, 50}, {10, 10}, glm::vec4(1, 0, 0, 0));
    auto* grouped = ImageBox(Root(), {110, 50}, {10, 10}, kRed);
    grouped->GetGameObject().AddComponent<UI::CanvasGroup>()->SetAlpha(0.0f);
    EXPECT_EQ(Frame().TriangleCount(), 0);
    // The image added next is visible in itself, so only the disabled canvas can keep it out of
    // the list.
    canvas->SetEnabled(false);
    ImageBox(Root(), {140, 50}, {10, 10}, kRed);
    EXPECT_EQ(Frame().TriangleCount(), 0);
}


// What an image shows by the state of its sprite id in the registry: nothing registered
// (or no id) is the plain colour, a picture is its texels times the colour, a picture
// without pixels shows nothing.
TEST_F(UiDrawTest, ImagesShowTheirSpriteByItsStateInTheRegistry) {
    // Yellow times the image's colour (0.5, 0.5, 1) is (0.5, 0.5, 0). The missing blue is what
    // tells the picture from the plain colour.
    Testing::RegisteredSprite picture("ui/picture", Testing::SolidTexture(4, 4, {255, 255, 0, 255}));
    Testing::RegisteredSprite broken("ui/broken", std::make_shared<Image::Texture>());
    struct Case {
        const char* sprite;
        glm::vec4 expected;
    } cases[] = {
        {"", {0.5f, 0.5f, 1, 1}},
        {"ui/not-there", {0.5f, 0.5f, 1, 1}},
        {"ui/picture", {0.5f, 0.5f, 0, 1}},
        {"ui/broken", kBlack},
    };
    for (const Case& c : cases) {
        // The canvas belongs to the fixture and is used by every row, so only the other objects
        // go.
        for (GameObject* o : World::AllObjects())
            if (o != Root()) Destroy(o);
        runtime.Step();
        ImageBox(Root(), {50, 50}, {40, 20}, {0.5f, 0.5f, 1, 1})->SetSprite(c.sprite);
        const DrawList list = Frame();
        EXPECT_TRUE(Near(list.ColorAt(50, 50), c.expected)) << c.sprite;
        EXPECT_TRUE(Near(list.ColorAt(20, 50), kBlack)) << c.sprite;
    }
}

// A sprite's part of an atlas is all a sliced image reads: the corners come from the part's
// corners, unscaled.
TEST_F(UiDrawTest, SlicedSpriteReadsItsPartOfTheAtlas) {
    // An 8x8 atlas whose right half is the sprite: a 4x8 part, lower half red, upper half blue.
    auto atlas = Testing::QuadrantTexture(8, 8, {0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255});
    Image::Sprite sprite;
    sprite.texture = atlas;
    // The part starts at x = 4 and takes the full height. The atlas's left half is green, so green
    // in a sample would mean that a texel outside the part was read.
    sprite.rect = {4, 0, 4, 8};
    // Left and right borders of 2 use up the part's width of 4, while 4 of its 8 rows are left for
    // the middle.
    sprite.border = {2, 2, 2, 2};
    Image::TextureRegistry::Instance().Register("ui/atlas-part", sprite);
    // Covers x from 50 to 150 and y from 20 to 80, so the corner samples lie one to two pixels
    // inside.
    auto* img = ImageBox(Root(), {100, 50}, {100, 60}, {1, 1, 1, 1});
    img->SetSprite("ui/atlas-part");
    img->SetType(UI::ImageType::Sliced);
    const DrawList list = Frame();
    // The registry outlives the test, so the entry has to go. The pixels are read only afterwards,
    // so the list must be able to give its colours without the registry.
    Image::TextureRegistry::Instance().Remove("ui/atlas-part");
    EXPECT_TRUE(Near(list.ColorAt(51, 21), kRed));    // lower-left corner
    EXPECT_TRUE(Near(list.ColorAt(148, 78), kBlue));  // upper-right corner
    // Between the 2 pixel borders, y from 22 to 78 is stretched over the rows 2 to 6. Here that is
    // row 2 + 18 / 56 x 4, about 3.3, still in the red half; y = 60 comes to about 4.7, in the
    // blue one.
    EXPECT_TRUE(Near(list.ColorAt(100, 40), kRed));   // centre, lower half
    EXPECT_TRUE(Near(list.ColorAt(100, 60), kBlue));  // centre, upper half
    EXPECT_TRUE(Near(list.ColorAt(40, 50), kBlack));
}

}  // namespace
}  // namespace Engine::Draw::Tests
