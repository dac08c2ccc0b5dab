// Pixels the window presents, checked at known places (no golden images).
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/Application.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/window/WindowTest.h"
#include "tests/support/TempDir.h"

namespace Engine::Tests {
namespace {

class WindowDrawTest : public WindowTest {
protected:
    // Every call makes its own material, so a test can change the opacity or tint of one cylinder
    // without touching another.
    static MeshRenderer* Cylinder(const glm::vec3& at, const glm::vec4& color) {
        GameObject* o = GameObject::Create("cylinder");
        o->GetTransform().SetPosition(at);
        o->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Cylinder));
        auto* r = o->AddComponent<MeshRenderer>();
        auto m = Material::Create("team", "Albedo");
        m->SetColor("_Color", color);
        r->SetSharedMaterial(m);
        return r;
    }
    // The camera hangs at the end of a tilted arm: the distance object is a child of the angle
    // object, so its offset of -71.82 is turned by the 49° pitch. That puts the camera about 54
    // units up and 47 back, looking down at the origin. The MainCamera tag marks it as the main
    // camera.
    static Camera* MatchRig() {
        GameObject* rig = GameObject::Create("rig");
        GameObject* angle = GameObject::Create("angle", rig);
        angle->GetTransform().SetLocalEulerAngles({49, 0, 0});
        GameObject* distance = GameObject::Create("distance", angle);
        distance->GetTransform().SetLocalPosition({0, 0, -71.82f});
        GameObject* cam = GameObject::Create("camera", distance);
        cam->SetTag(Camera::MainCameraTag);
        auto* c = cam->AddComponent<Camera>();
        c->SetFieldOfView(30.0f);
        return c;
    }
    // Anchoring to the lower-left corner makes `center` count in pixels from there, the same way
    // the screenshots are indexed. A box at {40, 40} with size {40, 40} covers 20..60 on both
    // axes.
    static UI::RectTransform* Box(GameObject* parent, glm::vec2 center, glm::vec2 size) {
        auto* r = UI::CreateUIObject("box", parent)->GetComponent<UI::RectTransform>();
        r->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(center);
        return r;
    }
    GameObject* Canvas() {
        GameObject* o = GameObject::Create("canvas");
        o->AddComponent<UI::Canvas>();
        return o;
    }
};

TEST_F(WindowDrawTest, MatchRigShowsTeamColoursWhereTheCylindersProject) {
    Open();
    Camera* cam = MatchRig();
    MeshRenderer* red = Cylinder({-10, 1, 5}, {1, 0, 0, 1});
    MeshRenderer* blue = Cylinder({8, 1, -6}, {0, 0, 1, 1});
    runtime.Step();
    const PixelImage img = window->Screenshot();
    ASSERT_EQ(img.width, 320);
    // The sample points come from the camera's own projection, so the test checks that the drawn
    // picture and WorldToScreenPoint agree, and it needs no pixel positions written out by hand.
    const glm::vec3 r = cam->WorldToScreenPoint(red->GetTransform().Position());
    const glm::vec3 b = cam->WorldToScreenPoint(blue->GetTransform().Position());
    EXPECT_TRUE(PixelNear(img.At(int(r.x), int(r.y)), 255, 0, 0));
    EXPECT_TRUE(PixelNear(img.At(int(b.x), int(b.y)), 0, 0, 255));
    // A corner pixel far from both cylinders shows the background, which is black; the
    // half-opacity test below counts on that.
    EXPECT_TRUE(PixelNear(img.At(2, 2), 0, 0, 0));
}

TEST_F(WindowDrawTest, OpacityHalfOverBlackGivesHalfIntensity) {
    Open();
    Camera* cam = MatchRig();
    MeshRenderer* c = Cylinder({0, 1, 0}, {1, 1, 1, 1});
    c->GetTransform().SetLocalScale({10, 1, 10});
    c->GetMaterial()->SetFloat("_Opacity", 0.5f);
    MeshRenderer* tinted = Cylinder({12, 1, 0}, {0, 0, 1, 1});
    // White at full alpha over a blue base must come out white. A tint that multiplied the base
    // colour would leave it blue.
    tinted->GetMaterial()->SetColor("_TintColor", {1, 1, 1, 1});
    runtime.Step();
    const glm::vec3 p = cam->WorldToScreenPoint({0, 1, 0});
    // White at opacity 0.5 over black is 255 × 0.5 = 127.5, so 128 is expected, with a few levels
    // of room for rounding.
    EXPECT_TRUE(PixelNear(Pixel(int(p.x), int(p.y)), 128, 128, 128, 3));
    const glm::vec3 t = cam->WorldToScreenPoint(tinted->GetTransform().Position());
    EXPECT_TRUE(PixelNear(Pixel(int(t.x), int(t.y)), 255, 255, 255));
}

TEST_F(WindowDrawTest, FullScreenImageFillsTheCornersAt800x600) {
    Open(800, 600);
    ASSERT_EQ(Screen::Width(), 800);
    ASSERT_EQ(Screen::Height(), 600);
    GameObject* canvas = Canvas();
    auto* r = UI::CreateUIObject("full", canvas)->GetComponent<UI::RectTransform>();
    r->StretchToParent();
    r->GetGameObject().AddComponent<UI::Image>()->SetColor({0, 1, 0, 1});
    runtime.Step();
    const PixelImage img = window->Screenshot();
    // The last column and row are 799 and 599, so an image that ends one pixel short on any side
    // leaves one of these corners black.
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}})
        EXPECT_TRUE(PixelNear(img.At(x, y), 0, 255, 0)) << x << "," << y;
}

TEST_F(WindowDrawTest, UiPixels) {
    Open();
    GameObject* canvas = Canvas();
    // An image inside its rect only; under a half group; a fill of a quarter.
    Box(canvas, {40, 40}, {40, 40})->GetGameObject().AddComponent<UI::Image>()->SetColor({1, 0, 0, 1});
    // The image itself is opaque white; the group's alpha alone brings it to 128 over the black
    // background.
    auto* grouped = Box(canvas, {120, 40}, {40, 40});
    grouped->GetGameObject().AddComponent<UI::CanvasGroup>()->SetAlpha(0.5f);
    grouped->GetGameObject().AddComponent<UI::Image>()->SetColor({1, 1, 1, 1});
    // This box spans x 170..270, and a quarter of its 100 pixels reaches x = 195. The samples at
    // 190 and 200 stand on either side of that edge.
    auto* fill = Box(canvas, {220, 40}, {100, 20})->GetGameObject().AddComponent<UI::Image>();
    fill->SetType(UI::ImageType::Filled);
    fill->SetFillMethod(UI::FillMethod::Horizontal);
    fill->SetFillAmount(0.25f);
    fill->SetColor({0, 0, 1, 1});
    runtime.Step();
    const PixelImage img = window->Screenshot();
    EXPECT_TRUE(PixelNear(img.At(40, 40), 255, 0, 0));
    // The red box covers 20..60, so 21 is just inside, while 18 and 62 below are just outside its
    // left and right edges.
    EXPECT_TRUE(PixelNear(img.At(21, 21), 255, 0, 0));
    EXPECT_TRUE(PixelNear(img.At(18, 40), 0, 0, 0));
    EXPECT_TRUE(PixelNear(img.At(62, 40), 0, 0, 0));
    EXPECT_TRUE(PixelNear(img.At(120, 40), 128, 128, 128));
    EXPECT_TRUE(PixelNear(img.At(170 + 20, 40), 0, 0, 255));  // 20 % of the width
    EXPECT_TRUE(PixelNear(img.At(170 + 30, 40), 0, 0, 0));    // 30 % is not
}

TEST_F(WindowDrawTest, TextLightsPixelsInsideItsRectOnly) {
    Open();
    GameObject* canvas = Canvas();
    // Centred at {160, 120} with size {80, 40}, the rect covers x 120..200 and y 100..140, the
    // bounds the pixel count below uses.
    auto* rect = Box(canvas, {160, 120}, {80, 40});
    auto* text = rect->GetGameObject().AddComponent<UI::Text>();
    text->SetText("Hi");
    text->SetFontSize(24);
    text->SetAlignment(UI::TextAnchor::MiddleCenter);
    runtime.Step();
    // Measured by the font, not by the built-in rule.
    const glm::vec2 size = UI::Text::Measure("Hi", 24);
    EXPECT_GT(size.x, 0.0f);
    EXPECT_NE(size.x, 24.0f);
    const PixelImage img = window->Screenshot();
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // The threshold leaves out the faintest edge pixels of the glyphs, so the count does
            // not hang on exact smoothing.
            const bool lit = img.At(x, y).r > 64;
            const bool in = x >= 120 && x < 200 && y >= 100 && y < 140;
            (in ? inside : outside) += lit ? 1 : 0;
        }
    // A low floor on purpose: it shows that glyphs were drawn without depending on their exact
    // shape in the font.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace Engine::Tests

namespace Engine::Tests {

TEST_F(WindowDrawTest, ADueLocalNotificationShowsABannerAtTheTopForFiveSeconds) {
    Testing::TempDir data("ruvo-window-notifications");
    // The data path is set before the window opens, so that whatever is saved during the test
    // lands in the temporary directory.
    Application::SetPersistentDataPath(data.Path().string());
    Open(640, 360);
    GameObject* canvas = Canvas();
    // A white backdrop over the whole window makes the dark banner easy to tell from no banner.
    auto* r = UI::CreateUIObject("full", canvas)->GetComponent<UI::RectTransform>();
    r->StretchToParent();
    r->GetGameObject().AddComponent<UI::Image>()->SetColor({1, 1, 1, 1});
    Platform::LocalNotifications::RegisterChannel({"default_channel", "Default Channel", "Generic notifications"});
    Platform::LocalNotifications::Send(
        {"default_channel", "Daily Bonus!", "Come back and get your reward!", runtime.wallClock.Now() + std::chrono::seconds(1)});
    // The banner stands 10 px below the top edge, 64 px high (pixels from the lower-left).
    auto bannerPixel = [&] { return Pixel(560, 300); };
    // The notice is due at 1 s. This step reaches 0.5 s, too early; the next ten frames reach 1.5
    // s, when the banner is up; sixty more reach 7.5 s, past its five seconds.
    runtime.Step(0.5);
    EXPECT_TRUE(PixelNear(bannerPixel(), 255, 255, 255));
    runtime.StepFrames(10, 0.1);
    // In the 360-pixel-high window the banner covers y 286..350, so the sample at y = 300 falls
    // inside it.
    EXPECT_TRUE(PixelNear(bannerPixel(), 44, 44, 48, 6));
    runtime.StepFrames(60, 0.1);
    EXPECT_TRUE(PixelNear(bannerPixel(), 255, 255, 255));
    // Order matters here: the window goes first, then PlayerPrefs is closed and the path cleared,
    // all while the temporary directory still exists, since `data` is destroyed only when the test
    // returns.
    window.reset();
    PlayerPrefs::Close();
    Application::SetPersistentDataPath("");
}

}  // namespace Engine::Tests

#include "engine/http/HttpClient.h"
#include "engine/platform/RewardedVideoNetwork.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestHttpServer.h"

namespace Engine::Tests {

TEST_F(WindowDrawTest, ARewardedVideoCoversTheScreenUntilEscapeClosesItWithoutTheReward) {
    // The showing lasts 30 seconds and the test steps through less than one, so Escape always
    // arrives long before the video could finish. Requests to other paths get a plain status of 0.
    Testing::TestHttpServer server([](const Testing::TestHttpRequest& r) {
        if (r.target == "/ads/showing")
            return Testing::TestHttpResponse::Text(200, "OK", R"({"showing_id":"s1","duration":30})");
        return Testing::TestHttpResponse::Text(200, "OK", R"({"status":0})");
    });
    HttpClient http(Testing::LocalSettings());
    Platform::RewardedVideoNetwork network(&http, server.Url("/"));
    // Both callbacks write to one list, so the comparison with {"closed"} proves at once that the
    // close was reported once and that no reward came with it.
    std::vector<std::string> events;
    network.RewardEarned.Add([&](const std::string&) { events.push_back("reward"); });
    network.Closed.Add([&] { events.push_back("closed"); });
    network.Init("key", {"rewarded_video"});
    network.AttachToFrameLoop();
    Open(640, 360);
    auto* r = UI::CreateUIObject("full", Canvas())->GetComponent<UI::RectTransform>();
    r->StretchToParent();
    r->GetGameObject().AddComponent<UI::Image>()->SetColor({1, 1, 1, 1});
    runtime.Step(0.1);
    EXPECT_TRUE(PixelNear(Pixel(20, 20), 255, 255, 255));

    ASSERT_TRUE(network.ShowRewardedVideo("road"));
    // ShowRewardedVideo returns before the server has answered; the showing exists only once the
    // reply has been pumped through the client, which this does without stepping a frame.
    ASSERT_TRUE(Testing::PumpUntil(http, [&] { return network.Showing().has_value(); }));
    EXPECT_EQ(Platform::RewardedVideoNetwork::Playing(), &network);
    runtime.StepFrames(5, 0.1);
    EXPECT_TRUE(PixelNear(Pixel(20, 20), 15, 15, 20, 6));  // the cover, over the white canvas
    PushKey(true, SDLK_ESCAPE);
    runtime.Step(0.1);
    EXPECT_FALSE(network.Showing().has_value());
    EXPECT_EQ(Platform::RewardedVideoNetwork::Playing(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    // Closing takes effect in the frame that reads the key; one more frame is drawn before
    // checking that the white canvas is back.
    runtime.Step(0.1);
    EXPECT_TRUE(PixelNear(Pixel(20, 20), 255, 255, 255));
    // The network and its HTTP client are locals that die when the test returns, so the frame loop
    // has to let go of the network before then.
    network.DetachFromFrameLoop();
    window.reset();
}

}  // namespace Engine::Tests
