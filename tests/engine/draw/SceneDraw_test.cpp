/*
 * Small scenes are drawn into a draw list and pixels are read back at the places where the camera
 * projects known world points. Frame() builds the list through BuildFrame and At() samples it, so
 * a test only states which colour should be seen where. Expected colours follow from the material,
 * light, texture or particle values set just before. Tests that run through a table destroy all
 * objects and step the runtime before each row, so rows do not affect each other. The check of the
 * primitive meshes needs no scene, and the particle test also calls the cached and the uncached
 * drawing directly.
 */
#include "engine/draw/SceneDraw.h"

#include <gtest/gtest.h>

#include "engine/draw/FrameDrawer.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/draw/DrawTestScene.h"
#include "tests/support/TestTextures.h"

namespace Engine::Draw::Tests {
namespace {

class SceneDrawTest : public DrawScene {
protected:
    // The list is returned by value, so a test can hold one frame while it changes the scene for
    // the next.
    DrawList Frame() {
        DrawList list;
        BuildFrame(list);
        return list;
    }
    // The fractions are cut off, which gives the pixel the point lies in. The depth in screen.z is
    // ignored, so a point behind the camera has to be ruled out by the caller.
    static glm::vec4 At(const DrawList& list, const glm::vec3& screen) { return list.ColorAt(int(screen.x), int(screen.y)); }
};

TEST_F(SceneDrawTest, TopDownGridShowsEachCylinderAtItsProjectedCentre) {
    Camera* cam = TopDown({0, 0, 0}, 6.0f, kBlack);
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z)
            Primitive(PrimitiveType::Cube, {x - 4.5f, -0.05f, z - 4.5f}, glm::vec4(0.3f, 0.3f, 0.3f, 1), {0.95f, 0.1f, 0.95f});
    // The cylinder mesh is 2 high, so with its centre at y = 1 it stands on the cells, whose tops
    // are at y = 0. Its centre is above the middle of a cell, so a wrong depth order would show
    // grey here.
    MeshRenderer* red = Primitive(PrimitiveType::Cylinder, {-2.5f, 1, 1.5f}, kRed, {0.8f, 1, 0.8f});
    MeshRenderer* blue = Primitive(PrimitiveType::Cylinder, {3.5f, 1, -2.5f}, kBlue, {0.8f, 1, 0.8f});
    const DrawList list = Frame();
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint(red->GetTransform().Position())), kRed));
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint(blue->GetTransform().Position())), kBlue));
    // A grid cell between them, and the background outside the grid.
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({0.5f, 0, 0.5f})), glm::vec4(0.3f, 0.3f, 0.3f, 1)));
    EXPECT_TRUE(Near(list.ColorAt(2, 50), kBlack));
}

TEST_F(SceneDrawTest, MatchRigShowsEachCylinderAtWorldToScreenPoint) {
    Camera* cam = Rig({0, 0, 0}, 49.0f, 71.82f);
    // The cells are 3 apart and 2.9 wide, centred from -13.5 to 13.5, with their tops at y = 0
    // under the cylinders.
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z)
            Primitive(PrimitiveType::Cube, {x * 3 - 13.5f, -0.5f, z * 3 - 13.5f}, glm::vec4(0.3f, 0.3f, 0.3f, 1), {2.9f, 1, 2.9f});
    MeshRenderer* red = Primitive(PrimitiveType::Cylinder, {-8, 1, 4}, kRed);
    MeshRenderer* blue = Primitive(PrimitiveType::Cylinder, {6, 1, -5}, kBlue);
    const DrawList list = Frame();
    const glm::vec3 r = cam->WorldToScreenPoint(red->GetTransform().Position());
    const glm::vec3 b = cam->WorldToScreenPoint(blue->GetTransform().Position());
    // A depth above 0 means the point is in front of the camera; without that its x and y would
    // not name a place in the picture.
    ASSERT_GT(r.z, 0.0f);
    EXPECT_TRUE(Near(At(list, r), kRed));
    EXPECT_TRUE(Near(At(list, b), kBlue));
}

TEST_F(SceneDrawTest, NearBoxHidesFarBoxWhateverTheCreationOrder) {
    for (bool nearFirst : {false, true}) {
        // Destroyed objects leave only at the end of a frame, so the step after this loop is what
        // clears the old camera and boxes before new ones are made.
        for (GameObject* o : World::AllObjects()) Destroy(o);
        runtime.Step();
        Camera* cam = Rig({0, 0, 0}, 0.0f, 20.0f);
        if (nearFirst) Primitive(PrimitiveType::Cube, {0, 0, -5}, kRed, glm::vec3(2));
        // The far box is twice as large and lies straight behind the near one, so it covers the
        // sampled pixel too. Only the depth order can make that pixel red, whichever box was made
        // first.
        Primitive(PrimitiveType::Cube, {0, 0, 5}, kBlue, glm::vec3(4));
        if (!nearFirst) Primitive(PrimitiveType::Cube, {0, 0, -5}, kRed, glm::vec3(2));
        const DrawList list = Frame();
        EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({0, 0, -5})), kRed)) << "near first: " << nearFirst;
    }
}

TEST_F(SceneDrawTest, MaterialValuesGiveTheColour) {
    struct Case {
        const char* name;
        // Applied to a fresh red cube in front of a black background, so each expected value is
        // worked out from red and black.
        std::function<void(MeshRenderer&)> set;
        glm::vec4 expected;
    };
    const Case cases[] = {
        {"_Opacity 0.5 over black is half", [](MeshRenderer& r) { r.GetMaterial()->SetFloat("_Opacity", 0.5f); },
         {0.5f, 0, 0, 1}},
        {"_TintColor white at alpha 1 is white",
         [](MeshRenderer& r) { r.GetMaterial()->SetColor("_TintColor", {1, 1, 1, 1}); }, {1, 1, 1, 1}},
        {"_TintColor at alpha 0.5 blends half", [](MeshRenderer& r) { r.GetMaterial()->SetColor("_TintColor", {0, 0, 1, 0.5f}); },
         {0.5f, 0, 0.5f, 1}},
        {"property block first",
         [](MeshRenderer& r) {
             // The block replaces the colour for this renderer while the material itself still
             // says red.
             MaterialPropertyBlock b;
             b.SetColor("_Color", {0, 1, 0, 1});
             r.SetPropertyBlock(b);
         },
         kGreen},
        {"grey without _Color", [](MeshRenderer& r) { r.SetSharedMaterial(Material::Create("plain", "Albedo")); },
         {0.5f, 0.5f, 0.5f, 1}},
        {"_FlashAmount 1 without _FlashColor is white",
         [](MeshRenderer& r) { r.GetMaterial()->SetFloat(Material::FlashAmountName, 1.0f); }, {1, 1, 1, 1}},
        {"_FlashAmount 0.5 towards blue blends half",
         [](MeshRenderer& r) {
             r.GetMaterial()->SetFloat(Material::FlashAmountName, 0.5f);
             r.GetMaterial()->SetColor(Material::FlashColorName, {0, 0, 1, 1});
         },
         {0.5f, 0, 0.5f, 1}},
        {"_FlashColor alpha scales the amount and an amount above 1 counts as 1",
         [](MeshRenderer& r) {
             // The amount is limited before the alpha is applied: 3 becomes 1, times 0.5 is 0.5,
             // so red and green mix half and half. Limiting the product 1.5 instead would give
             // pure green.
             r.GetMaterial()->SetFloat(Material::FlashAmountName, 3.0f);
             r.GetMaterial()->SetColor(Material::FlashColorName, {0, 1, 0, 0.5f});
         },
         {0.5f, 0.5f, 0, 1}},
        {"_FlashColor without an amount draws no flash",
         [](MeshRenderer& r) { r.GetMaterial()->SetColor(Material::FlashColorName, {0, 1, 0, 1}); }, kRed},
        {"a property block's flash goes over the material's tint",
         [](MeshRenderer& r) {
             // The tint comes first: red and blue at 0.5 give (0.5, 0, 0.5), and green at 0.5 over
             // that gives (0.25, 0.5, 0.25). The other order would end at (0.25, 0.25, 0.5).
             r.GetMaterial()->SetColor("_TintColor", {0, 0, 1, 0.5f});
             MaterialPropertyBlock b;
             b.SetFloat(Material::FlashAmountName, 0.5f);
             b.SetColor(Material::FlashColorName, {0, 1, 0, 1});
             r.SetPropertyBlock(b);
         },
         {0.25f, 0.5f, 0.25f, 1}},
        {"material alpha times opacity",
         [](MeshRenderer& r) {
             // The two factors multiply to 0.5 x 0.5 = 0.25, so a quarter of the red shows over
             // black.
             r.GetMaterial()->SetColor("_Color", {1, 0, 0, 0.5f});
             r.GetMaterial()->SetFloat("_Opacity", 0.5f);
         },
         {0.25f, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Every row starts from an empty world, so a material value set by one row cannot reach
        // the next.
        for (GameObject* o : World::AllObjects()) Destroy(o);
        runtime.Step();
        Camera* cam = TopDown({0, 0, 0}, 5.0f, kBlack);
        MeshRenderer* r = Primitive(PrimitiveType::Cube, {0, 0, 0}, kRed, glm::vec3(3));
        c.set(*r);
        const DrawList list = Frame();
        EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({0, 0, 0})), c.expected, 0.012f)) << c.name;
    }
}

TEST_F(SceneDrawTest, HiddenRenderersLeaveTheBackground) {
    // Not black, so that a renderer drawn without any colour would also stand out.
    const glm::vec4 bg(0.1f, 0.2f, 0.3f, 1);
    Camera* cam = TopDown({0, 0, 0}, 5.0f, bg);
    MeshRenderer* disabled = Primitive(PrimitiveType::Cube, {-3, 0, 0}, kRed);
    disabled->SetEnabled(false);
    MeshRenderer* inactive = Primitive(PrimitiveType::Cube, {0, 0, 0}, kRed);
    inactive->GetGameObject().SetActive(false);
    MeshRenderer* noMaterial = Primitive(PrimitiveType::Cube, {3, 0, 0}, kRed);
    // An empty material list, unlike the single null material set in the scene cache steps.
    noMaterial->SetSharedMaterials({});
    MeshRenderer* outOfView = Primitive(PrimitiveType::Cube, {30, 0, 0}, kRed);
    // The box spans y from 70 to 90 above the middle of the view. Being 20 wide, it would cover
    // all three sampled points if its place behind the camera were not noticed.
    MeshRenderer* behind = Primitive(PrimitiveType::Cube, {0, 80, 0}, kRed, glm::vec3(20));
    const DrawList list = Frame();
    for (float x : {-3.0f, 0.0f, 3.0f}) EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({x, 0, 0})), bg)) << x;
    EXPECT_FALSE(outOfView->InCameraView());
    EXPECT_FALSE(behind->InCameraView());
    // Catches triangles that the three sampled pixels would miss.
    EXPECT_EQ(list.TriangleCount(), 0);
}

TEST_F(SceneDrawTest, RendererWithoutMeshDrawsItsBoundsAndSpritesDrawQuads) {
    Camera* cam = TopDown({0, 0, 0}, 5.0f);
    GameObject* o = GameObject::Create("bounds only");
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(Colored(kGreen));
    // Centre and full size, so the box reaches from x = 1 to x = 3. The samples at 2.8 and 3.3 lie
    // on either side of that edge; with 2 taken as half a size the second would be green.
    r->SetLocalBounds(Bounds({2, 0, 0}, {2, 2, 2}));
    GameObject* s = GameObject::Create("sprite");
    s->GetTransform().SetPosition({-2, 0, 0});
    s->GetTransform().SetLocalEulerAngles({90, 0, 0});  // lying face up
    auto* sprite = s->AddComponent<SpriteRenderer>();
    // No colour is set on the material, so the blue has to come from the renderer itself.
    sprite->SetSharedMaterial(Material::Create("sprite", "Sprite"));
    sprite->SetColor(kBlue);
    const DrawList list = Frame();
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({2.8f, 0, 0})), kGreen));
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({3.3f, 0, 0})), kBlack));
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({-2, 0, 0})), kBlue));
    EXPECT_TRUE(r->InCameraView());
}

TEST_F(SceneDrawTest, FlatShadingByTheFirstDirectionalLight) {
    // A setting shared by all tests, put back at the end of this one.
    RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
    Camera* cam = TopDown({0, 0, 0}, 5.0f);
    Primitive(PrimitiveType::Cube, {-2, 0, 0}, kRed, glm::vec3(2));
    MeshRenderer* tilted = Primitive(PrimitiveType::Cube, {2, 0, 0}, kRed, glm::vec3(2));
    // Seen from above, the turned top face covers x from about 0.63 to 1.63 and the side that is
    // turned up covers 1.63 to 3.37. The samples at 1.13 and 2.5 are the middles of the two.
    tilted->GetTransform().SetLocalEulerAngles({0, 0, 60});  // its top face 60° away from the light
    GameObject* l = GameObject::Create("sun");
    l->GetTransform().SetLocalEulerAngles({90, 0, 0});  // shining straight down
    l->AddComponent<Light>();
    const DrawList list = Frame();
    // Light that meets the face head on gives 0.2 + 0.8 x 1 = 1, the full colour.
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({-2, 0, 0})), kRed));
    // ambient + (1 - ambient) × cos: 60° for the top face, 30° for the side turned up.
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({1.13f, 0, 0.6f})), {0.6f, 0, 0, 1}, 0.03f));
    // The side's normal is 30° from straight up: 0.2 + 0.8 x 0.866 = 0.893. For the top face it is
    // 0.2 + 0.8 x 0.5 = 0.6.
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({2.5f, 0, 0.6f})), {0.893f, 0, 0, 1}, 0.03f));
    // The checks above are EXPECTs, which let the test run on to this line. An ASSERT could return
    // before it and leave the ambient light changed for later tests.
    RenderSettings::Reset();
}

TEST_F(SceneDrawTest, FacesCrossingTheNearPlaneAreClipped) {
    Camera* cam = Rig({0, 0, 0}, 0.0f, 10.0f);
    cam->SetNearClipPlane(1.0f);
    // A floor running from behind the camera far ahead of it.
    GameObject* floor = GameObject::Create("floor");
    floor->GetTransform().SetPosition({0, -1, 0});
    floor->GetTransform().SetLocalEulerAngles({90, 0, 0});
    // Turned by 90° about x, the quad's own y runs along z, so the floor is 4 wide and reaches
    // from z = -30 to z = 30.
    floor->GetTransform().SetLocalScale({4, 60, 1});
    floor->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Quad));
    floor->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored(kGreen));
    const DrawList list = Frame();
    for (const Vertex& v : list.Vertices()) {
        // Projecting divides by the depth, so a corner left at depth 0 would give an infinite or
        // undefined position, and one behind the camera would come out mirrored.
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        EXPECT_GT(v.position.y, -500.0f);  // nothing projected from behind the camera
    }
    EXPECT_TRUE(Near(list.ColorAt(100, 5), kGreen));   // just below, near the camera
    EXPECT_TRUE(Near(list.ColorAt(100, 95), kBlack));  // above the horizon
}

TEST_F(SceneDrawTest, CamerasDrawByDepthAndOnlyTheFirstClears) {
    // Both cameras have a red background while the boxes are blue and green, so red in a sample
    // means that a clear painted over something.
    Camera* back = TopDown({0, 0, 0}, 5.0f, kRed);
    Camera* front = TopDown({100, 0, 0}, 5.0f, kRed);
    // The right half of the screen, x from 100 to 200.
    front->SetViewportRect({0.5f, 0, 0.5f, 1});
    Primitive(PrimitiveType::Cube, {0, -1, 0}, kBlue, {50, 0.1f, 50});  // fills the back camera's view
    Primitive(PrimitiveType::Cube, {100, 0, 0}, kGreen, glm::vec3(2));
    // Depth, not creation order: the back camera last draws over the front one's half.
    back->SetDepth(2);
    // The front camera now draws first. Its green box at (150, 50) is then covered by the blue
    // one, as the back camera's view fills the whole screen.
    front->SetDepth(-1);
    DrawList list = Frame();
    EXPECT_TRUE(Near(list.ColorAt(150, 50), kBlue));
    back->SetDepth(0);
    front->SetDepth(1);
    list = Frame();
    // Outside the front camera's half, so only the back camera can have drawn here.
    EXPECT_TRUE(Near(list.ColorAt(10, 50), kBlue));
    EXPECT_TRUE(Near(list.ColorAt(150, 50), kGreen));
    // This corner is in the front camera's half but beside its small green box, so the blue below
    // must still show and not the red background.
    EXPECT_TRUE(Near(list.ColorAt(195, 95), kBlue)) << "the second camera does not clear";
}

TEST(Primitives, AreClosedAndWoundOutwards) {
    for (auto type : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder}) {
        const auto mesh = Mesh::Primitive(type);
        ASSERT_GT(mesh->TriangleCount(), 0);
        double area = 0;
        for (size_t t = 0; t < mesh->Triangles().size(); t += 3) {
            const glm::vec3 a = mesh->Vertices()[mesh->Triangles()[t]], b = mesh->Vertices()[mesh->Triangles()[t + 1]],
                            c = mesh->Vertices()[mesh->Triangles()[t + 2]];
            // The cross product points to the side from which the corners run the right way round.
            // These meshes surround the origin, so it must point the same way as the triangle's
            // centre. A triangle without area gives 0 and passes.
            const glm::vec3 n = glm::cross(b - a, c - a);
            EXPECT_GE(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << int(type);
            area += glm::length(n);
        }
        // As triangles without area pass the check above, this makes sure that not all of them are
        // like that.
        EXPECT_GT(area, 0.0);
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cylinder)->Bounds().Size(), glm::vec3(1, 2, 1));
    EXPECT_TRUE(Mesh::Primitive(PrimitiveType::Quad)->DoubleSided());
    // One vertex and two empty lists do not make a mesh, and the constructor has to refuse them.
    EXPECT_THROW(Mesh({{0, 0, 0}}, {}, {}), std::invalid_argument);
}


// Looks along +z from 20 units in front of the origin: world x to the right, y up.
Camera* Front(float halfHeight) {
    GameObject* o = GameObject::Create("camera");
    o->GetTransform().SetPosition({0, 0, -20});
    auto* c = o->AddComponent<Camera>();
    // Without perspective the depth does not shift a point on the screen, so a point at z = 0 also
    // samples boxes in front of it and behind it.
    c->SetOrthographic(true);
    c->SetOrthographicSize(halfHeight);
    c->SetBackgroundColor(kBlack);
    return c;
}

// A quad with "_MainTex" shows the texture by its coordinates, through the scale and offset;
// an unknown key is the plain colour, a key without pixels draws nothing.
TEST_F(SceneDrawTest, MainTextureMapsOntoTheMeshByItsCoordinates) {
    // The colours go to the lower left, lower right, upper left and upper right quarter, in that
    // order.
    Testing::RegisteredSprite quads("tex/quads", Testing::QuadrantTexture(2, 2, {255, 0, 0, 255}, {0, 255, 0, 255},
                                                                      {0, 0, 255, 255}, {255, 255, 255, 255}));
    // The key is registered but its texture has no pixels, which is a different case from a key
    // nobody registered.
    Testing::RegisteredSprite broken("tex/broken", std::make_shared<Image::Texture>());
    const glm::vec4 white(1);
    struct Case {
        const char* key;
        // The quad runs from x = -4 to 4, so the sample at x = -2 has the coordinate 0.25. A scale
        // of -1 makes it -0.25, which wraps to 0.75; an offset of 0.5 also makes it 0.75. Both
        // read the right half of the texture.
        glm::vec2 scale, offset;
        glm::vec4 lowerLeft, lowerRight, upperLeft;
    } cases[] = {
        {"tex/quads", {1, 1}, {0, 0}, kRed, kGreen, kBlue},
        {"tex/quads", {-1, 1}, {0, 0}, kGreen, kRed, white},  // mirrored (wrapping round)
        {"tex/quads", {1, 1}, {0.5f, 0}, kGreen, kRed, white},  // shifted half a texture
        {"tex/not-there", {1, 1}, {0, 0}, white, white, white},
        {"tex/broken", {1, 1}, {0, 0}, kBlack, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        for (GameObject* o : World::AllObjects()) Destroy(o);
        runtime.Step();
        Camera* cam = Front(5.0f);
        // White leaves the texture's colours as they are, and is itself the expected colour where
        // the key is unknown.
        MeshRenderer* r = Primitive(PrimitiveType::Quad, {0, 0, 0}, white, glm::vec3(8, 8, 1));
        r->GetMaterial()->SetMainTexture(c.key);
        r->GetMaterial()->SetTextureScale("_MainTex", c.scale);
        r->GetMaterial()->SetTextureOffset("_MainTex", c.offset);
        const DrawList list = Frame();
        // The samples are the centres of the quarters, well away from the borders between texture
        // colours.
        EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({-2, -2, 0})), c.lowerLeft)) << c.key << " " << c.scale.x;
        EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({2, -2, 0})), c.lowerRight)) << c.key << " " << c.scale.x;
        EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({-2, 2, 0})), c.upperLeft)) << c.key << " " << c.scale.x;
        // Half a unit past the quad's edge at x = 4: the texture must not continue outside the
        // mesh.
        EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({4.5f, 0, 0})), kBlack));
    }
}

TEST_F(SceneDrawTest, SpriteRendererShowsItsSpriteTintedByItsColour) {
    Testing::RegisteredSprite sprite("tex/sprite", Testing::SolidTexture(4, 4, {255, 255, 255, 255}));
    Camera* cam = Front(5.0f);
    GameObject* o = GameObject::Create("sprite");
    o->GetTransform().SetLocalScale({4, 4, 1});
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetSharedMaterial(Material::Create("sprite", "Sprites"));
    s->SetColor({1, 0, 1, 1});
    s->SetSprite("tex/sprite");
    const DrawList list = Frame();
    EXPECT_TRUE(Near(At(list, cam->WorldToScreenPoint({0, 0, 0})), {1, 0, 1, 1}));
    // A white texture tinted magenta looks the same as a plain magenta quad, so the pixel alone
    // cannot show that the sprite was used. The kind of the command can.
    bool textured = false;
    for (const Command& c : list.Commands()) textured = textured || c.kind == CommandKind::TexturedTriangles;
    EXPECT_TRUE(textured);
}

// Particles sit at their depth among the renderers: over a far box, under a near one, with
// or without the chunk cache; their colour fades over their life.
TEST_F(SceneDrawTest, ParticlesDrawAtTheirDepthAndFade) {
    Camera* cam = Front(5.0f);
    Primitive(PrimitiveType::Cube, {0, 0, 5}, kRed, glm::vec3(8, 8, 1));
    Primitive(PrimitiveType::Cube, {2, 0, -5}, kBlue, glm::vec3(2, 2, 1));
    GameObject* fx = GameObject::Create("fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Ends the system's own emission and removes what it may have emitted, so the single particle
    // below is the only one.
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->SetStartSpeed(0.0f);
    // Without speed the particle stays at the origin and covers x from -3 to 3. It overlaps the
    // blue box, which starts at x = 1, but not the outer edge of the red one, which ends at -4.
    ps->SetStartSize(6.0f);
    ps->SetStartLifetime(1.0f);
    ps->SetStartColor(kGreen);
    // This is a factor on the start colour and not a colour to blend towards: white at alpha 0
    // keeps the green and takes away only its opacity. At half the life, green at 0.5 over red
    // gives (0.5, 0.5, 0).
    ps->SetEndColor({1, 1, 1, 0});
    ps->Emit(1);
    // The first point has the particle in front of the red box, the second has the blue box in
    // front of the particle.
    const glm::vec3 middle = cam->WorldToScreenPoint({-1, 0.5f, 0}), near = cam->WorldToScreenPoint({2, 0, 0});
    const glm::vec3 outside = cam->WorldToScreenPoint({-3.5f, 0, 0});
    for (bool cached : {true, false}) {
        DrawList list;
        // BuildFrame is not used here, so the list has to be given the screen's size by hand.
        list.Reset(Screen::Width(), Screen::Height());
        if (cached) Draw::DrawScene(list, CamerasInDrawOrder());
        else DrawSceneUncached(list, CamerasInDrawOrder());
        EXPECT_TRUE(Near(At(list, middle), kGreen)) << cached;
        EXPECT_TRUE(Near(At(list, near), kBlue)) << cached;
        EXPECT_TRUE(Near(At(list, outside), kRed)) << cached;
    }
    ps->Simulate(0.5f);  // half its life: half faded over the red
    EXPECT_TRUE(Near(At(Frame(), middle), {0.5f, 0.5f, 0, 1}));
    // Together with the step before, this reaches the full lifetime of 1, so only the red box is
    // left at this point.
    ps->Simulate(0.5f);  // gone
    EXPECT_TRUE(Near(At(Frame(), middle), kRed));
}

}  // namespace
}  // namespace Engine::Draw::Tests
