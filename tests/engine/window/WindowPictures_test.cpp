// Pictures on the window: sprites in UI images of every kind, a textured mesh and particles,
// checked on the presented pixels at known places. The pictures are made in memory.
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/window/WindowTest.h"
#include "tests/support/TestTextures.h"

namespace Engine::Tests {
namespace {

const glm::u8vec4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

class WindowPicturesTest : public WindowTest {
protected:
    GameObject* Canvas() {
        GameObject* o = GameObject::Create("canvas");
        o->AddComponent<UI::Canvas>();
        return o;
    }
    // An image with its lower-left corner at `lo`.
    static UI::Image* Picture(GameObject* canvas, glm::vec2 lo, glm::vec2 size, const std::string& sprite,
                              UI::ImageType type = UI::ImageType::Simple) {
        auto* r = UI::CreateUIObject("picture", canvas)->GetComponent<UI::RectTransform>();
        r->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(lo + size * 0.5f);
        auto* image = r->GetGameObject().AddComponent<UI::Image>();
        image->SetSprite(sprite);
        image->SetType(type);
        return image;
    }
    // Three-by-three cells of `cell` pixels: red corners, green edges, a blue centre.
    static Image::TexturePtr NineCells(int cell) {
        auto t = std::make_shared<Image::Texture>();
        t->width = t->height = cell * 3;
        t->pixels.resize(size_t(t->width * t->height) * 4);
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x) {
                const int edges = (x / cell != 1) + (y / cell != 1);
                const glm::u8vec4 c = edges == 2 ? kRed : edges == 1 ? kGreen : kBlue;
                for (int k = 0; k < 4; ++k) t->pixels[size_t((y * t->width + x) * 4 + k)] = c[k];
            }
        return t;
    }
    // The quadrants' colours: lower-left red, lower-right green, upper-left blue, upper-right white.
    static Image::TexturePtr Quadrants() { return Testing::QuadrantTexture(8, 8, kRed, kGreen, kBlue, kWhite); }
};

::testing::AssertionResult Shows(const glm::u8vec4& p, const glm::u8vec4& c) { return PixelNear(p, c.r, c.g, c.b); }

TEST_F(WindowPicturesTest, SimpleImageShowsItsSpriteTinted) {
    Open();
    Testing::RegisteredSprite sprite("pictures/quadrants", Quadrants());
    GameObject* canvas = Canvas();
    Picture(canvas, {20, 20}, {80, 60}, sprite.Key());
    Picture(canvas, {120, 20}, {80, 60}, sprite.Key())->SetColor({1, 1, 1, 0.5f});
    // Preserve aspect: a square sprite in a wide box keeps to its middle.
    Picture(canvas, {220, 20}, {90, 30}, sprite.Key())->SetPreserveAspect(true);
    runtime.Step();
    const PixelImage img = window->Screenshot();
    EXPECT_TRUE(Shows(img.At(30, 30), kRed));
    EXPECT_TRUE(Shows(img.At(90, 30), kGreen));
    EXPECT_TRUE(Shows(img.At(30, 70), kBlue));
    EXPECT_TRUE(Shows(img.At(90, 70), kWhite));
    EXPECT_TRUE(Shows(img.At(19, 30), {0, 0, 0, 255}));
    EXPECT_TRUE(PixelNear(img.At(190, 70), 128, 128, 128));  // half see-through white over black
    EXPECT_TRUE(PixelNear(img.At(130, 30), 128, 0, 0));
    EXPECT_TRUE(Shows(img.At(253, 25), kRed));    // the fitted square spans x 250..280
    EXPECT_TRUE(Shows(img.At(277, 48), kWhite));
    EXPECT_TRUE(Shows(img.At(240, 35), {0, 0, 0, 255}));
    EXPECT_TRUE(Shows(img.At(290, 35), {0, 0, 0, 255}));
}

// The corners keep their 6 pixels at every size; the edges and centre stretch between them.
TEST_F(WindowPicturesTest, SlicedImageKeepsItsCornersAtThreeSizes) {
    Open();
    Testing::RegisteredSprite sprite("pictures/nine", NineCells(6), {6, 6, 6, 6});
    GameObject* canvas = Canvas();
    const struct {
        glm::vec2 lo, size;
    } boxes[] = {{{10, 10}, {20, 20}}, {{40, 10}, {120, 40}}, {{170, 10}, {140, 200}}};
    for (const auto& b : boxes) Picture(canvas, b.lo, b.size, sprite.Key(), UI::ImageType::Sliced);
    runtime.Step();
    const PixelImage img = window->Screenshot();
    for (const auto& b : boxes) {
        const glm::ivec2 lo(b.lo), hi(b.lo + b.size);
        const std::string at = std::to_string(int(b.size.x)) + "x" + std::to_string(int(b.size.y));
        EXPECT_TRUE(Shows(img.At(lo.x, lo.y), kRed)) << at;
        EXPECT_TRUE(Shows(img.At(lo.x + 5, lo.y + 5), kRed)) << at;
        EXPECT_TRUE(Shows(img.At(hi.x - 6, hi.y - 6), kRed)) << at;
        EXPECT_TRUE(Shows(img.At(lo.x + 6, lo.y + 2), kGreen)) << at;   // just past the corner: the bottom edge
        EXPECT_TRUE(Shows(img.At(hi.x - 7, hi.y - 2), kGreen)) << at;   // the top edge
        EXPECT_TRUE(Shows(img.At(lo.x + 2, hi.y - 7), kGreen)) << at;   // the left edge
        EXPECT_TRUE(Shows(img.At((lo.x + hi.x) / 2, (lo.y + hi.y) / 2), kBlue)) << at;
        EXPECT_TRUE(Shows(img.At(hi.x, hi.y), {0, 0, 0, 255})) << at;
    }
}

TEST_F(WindowPicturesTest, TiledImageRepeatsItsSpriteAtItsSize) {
    Open();
    // 8 pixels: the left half red, the right half blue.
    Testing::RegisteredSprite sprite("pictures/stripe", Testing::QuadrantTexture(8, 8, kRed, kBlue, kRed, kBlue));
    Picture(Canvas(), {20, 20}, {44, 20}, sprite.Key(), UI::ImageType::Tiled);
    runtime.Step();
    const PixelImage img = window->Screenshot();
    for (int tile = 0; tile < 5; ++tile) {
        EXPECT_TRUE(Shows(img.At(20 + tile * 8 + 1, 25), kRed)) << tile;
        EXPECT_TRUE(Shows(img.At(20 + tile * 8 + 6, 25), kBlue)) << tile;
        EXPECT_TRUE(Shows(img.At(20 + tile * 8 + 1, 37), kRed)) << tile;  // the second row, cut
    }
    EXPECT_TRUE(Shows(img.At(61, 25), kRed));  // the last tile's first half only
    EXPECT_TRUE(Shows(img.At(64, 25), {0, 0, 0, 255}));
}

// A quarter fill from the bottom, clockwise: the lower-left quarter of the sprite, uncut.
TEST_F(WindowPicturesTest, RadiallyFilledImageShowsTheSpriteUnderItsWedge) {
    Open();
    Testing::RegisteredSprite sprite("pictures/quadrants", Quadrants());
    auto* image = Picture(Canvas(), {100, 60}, {100, 100}, sprite.Key(), UI::ImageType::Filled);
    image->SetFillMethod(UI::FillMethod::Radial360);
    image->SetFillOrigin(0);
    image->SetFillClockwise(true);
    image->SetFillAmount(0.25f);
    runtime.Step();
    const PixelImage img = window->Screenshot();
    EXPECT_TRUE(Shows(img.At(110, 70), kRed));
    EXPECT_TRUE(Shows(img.At(145, 100), kRed));
    EXPECT_TRUE(Shows(img.At(160, 70), {0, 0, 0, 255}));   // lower-right: not filled
    EXPECT_TRUE(Shows(img.At(110, 150), {0, 0, 0, 255}));  // upper-left: not yet
    image->SetFillAmount(0.75f);
    runtime.Step();
    const PixelImage more = window->Screenshot();
    EXPECT_TRUE(Shows(more.At(110, 150), kBlue));
    EXPECT_TRUE(Shows(more.At(190, 150), kWhite));
    EXPECT_TRUE(Shows(more.At(190, 70), {0, 0, 0, 255}));
}

// A picture that failed to decode is registered without pixels: its image shows nothing,
// not even its colour, over what lies below; an id nobody registered shows the colour.
TEST_F(WindowPicturesTest, ImageOfAnEmptyPictureShowsNothing) {
    Open();
    Testing::RegisteredSprite broken("pictures/broken", std::make_shared<Image::Texture>());
    GameObject* canvas = Canvas();
    Picture(canvas, {0, 0}, {320, 240}, "")->SetColor({0, 0, 1, 1});
    Picture(canvas, {40, 40}, {80, 80}, broken.Key())->SetColor({1, 0, 0, 1});
    Picture(canvas, {200, 40}, {80, 80}, "pictures/never-registered")->SetColor({1, 0, 0, 1});
    runtime.Step();
    const PixelImage img = window->Screenshot();
    EXPECT_TRUE(Shows(img.At(80, 80), kBlue));
    EXPECT_TRUE(Shows(img.At(240, 80), kRed));
}

// Looks along +z from in front of the origin, orthographic: world x right, y up.
Camera* FrontCamera(float halfHeight) {
    GameObject* o = GameObject::Create("camera");
    o->GetTransform().SetPosition({0, 0, -20});
    auto* c = o->AddComponent<Camera>();
    c->SetOrthographic(true);
    c->SetOrthographicSize(halfHeight);
    return c;
}

// The box's front face shows the whole texture upright; the material's colour tints it.
TEST_F(WindowPicturesTest, TexturedBoxShowsItsMainTexture) {
    Open();
    Testing::RegisteredSprite texture("pictures/box", Quadrants());
    Camera* cam = FrontCamera(5.0f);
    GameObject* box = GameObject::Create("box");
    box->GetTransform().SetLocalScale({6, 6, 6});
    box->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
    auto material = Material::Create("box", "Albedo");
    material->SetColor("_Color", {1, 1, 1, 1});
    material->SetMainTexture(texture.Key());
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    runtime.Step();
    const PixelImage img = window->Screenshot();
    auto at = [&](float x, float y) {
        const glm::vec3 s = cam->WorldToScreenPoint({x, y, -3});
        return img.At(int(s.x), int(s.y));
    };
    EXPECT_TRUE(Shows(at(-1.5f, -1.5f), kRed));
    EXPECT_TRUE(Shows(at(1.5f, -1.5f), kGreen));
    EXPECT_TRUE(Shows(at(-1.5f, 1.5f), kBlue));
    EXPECT_TRUE(Shows(at(1.5f, 1.5f), kWhite));
    EXPECT_TRUE(Shows(at(3.5f, 0), {0, 0, 0, 255}));
    material->SetColor("_Color", {1, 0, 0, 1});
    runtime.Step();
    const glm::vec3 white = cam->WorldToScreenPoint({1.5f, 1.5f, -3});
    EXPECT_TRUE(Shows(Pixel(int(white.x), int(white.y)), kRed));  // the white quarter, tinted red
}

// A burst that does not move: each frame the particles' squares show their colour faded by
// their age, as the model gives it, and after their life nothing is left.
TEST_F(WindowPicturesTest, ParticleBurstFadesOverItsLife) {
    Open();
    Camera* cam = FrontCamera(5.0f);
    GameObject* fx = GameObject::Create("burst");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->SetStartSpeed(0.0f);
    ps->SetStartSize(4.0f);
    ps->SetStartLifetime(1.0f);
    ps->SetStartColor({0, 1, 0, 1});
    ps->SetEndColor({1, 1, 1, 0});
    ps->Emit(1);
    const glm::vec3 centre = cam->WorldToScreenPoint({0.5f, 0.7f, 0});
    const glm::vec3 outside = cam->WorldToScreenPoint({2.5f, 0, 0});
    int last = 256;
    int frames = 0;
    for (; frames < 20; ++frames) {
        runtime.Step(0.1);
        std::vector<Particle> live;
        ps->CollectParticles(live);
        const glm::u8vec4 p = Pixel(int(centre.x), int(centre.y));
        EXPECT_TRUE(Shows(Pixel(int(outside.x), int(outside.y)), {0, 0, 0, 255})) << frames;
        if (live.empty()) {
            EXPECT_TRUE(Shows(p, {0, 0, 0, 255})) << frames;
            break;
        }
        const float a = live.front().color.a;
        EXPECT_NEAR(p.g, a * 255.0f, 3.0f) << "frame " << frames << ", alpha " << a;
        EXPECT_LE(p.g, last) << frames;
        last = p.g;
    }
    EXPECT_LT(frames, 20) << "the particles never died";
    EXPECT_GT(frames, 5);
}

}  // namespace
}  // namespace Engine::Tests
