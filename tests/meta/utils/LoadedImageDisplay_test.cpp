/*
 * Drives a picture display from the call that names an address or a sprite to the sprite, alpha
 * and container state that result. The base fixture builds a small object tree around the display;
 * one derived fixture puts a dev backend behind the addresses and counts its requests, another a
 * picture server whose newer picture can overtake an older one. Downloads end some frames after
 * the call, so the tests step the runtime until a condition holds, then step fixed frames to let
 * the fades finish. Restart stands for a new run: the memory cache is gone and the disk cache
 * stays, so a test makes new displays after it.
 */
#include "meta/utils/LoadedImageDisplay.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/content/Sha256.h"
#include "engine/core/Base64.h"
#include "engine/image/TextureRegistry.h"
#include "engine/tween/Tween.h"
#include "tests/engine/image/support/PictureFiles.h"
#include "tests/meta/utils/ImageCacheFixture.h"
#include "tests/support/DevBackend.h"

namespace {

namespace fs = std::filesystem;
using Engine::Image::TextureRegistry;
using Engine::Image::Testing::Fill;
using Ruvo::OutOfMatch::Utils::LoadedImageDisplay;
using Ruvo::UI::EndlessLoadingBarController;
using ImageCacheTesting::ImageCacheFixture;
using ImageCacheTesting::ImageDownloadUtils;
using ImageCacheTesting::PictureServer;

class LoadedImageDisplayTest : public ImageCacheFixture {
protected:
    // Plain pointers into the object tree for the test to look at. group and bar stay null unless
    // MakeDisplay was asked for them.
    struct Parts {
        LoadedImageDisplay* display;
        Engine::GameObject* container;
        Engine::UI::Image* image;
        Engine::UI::CanvasGroup* group;
        EndlessLoadingBarController* bar;
        Engine::UI::Text* caption;
    };
    // A display as a screen's content wires it: the fields are set before the object wakes.
    Parts MakeDisplay(bool withGroup, bool withBar = false) {
        Parts p{};
        auto* root = Engine::GameObject::Create("Display");
        root->SetActive(false);
        p.display = root->AddComponent<LoadedImageDisplay>();
        p.container = Engine::GameObject::Create("Container", root);
        p.image = Engine::GameObject::Create("Picture", p.container)->AddComponent<Engine::UI::Image>();
        // The image's alpha of 0.9 differs from the group's 0.6 below, so a test can tell which of
        // the two the display took as its initial alpha.
        p.image->SetColor(Engine::Color(0.5f, 0.5f, 0.5f, 0.9f));
        p.display->container = Engine::Handle<Engine::GameObject>(p.container);
        p.display->image = Engine::Handle<Engine::UI::Image>(p.image);
        if (withGroup) {
            p.group = Engine::GameObject::Create("Fade", p.container)->AddComponent<Engine::UI::CanvasGroup>();
            p.group->SetAlpha(0.6f);
            p.display->canvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(p.group);
        }
        if (withBar) {
            auto* barObject = Engine::GameObject::Create("Bar", root);
            // The bar is held inactive on its own while its two handles are set, just as the root
            // is for the display.
            barObject->SetActive(false);
            p.bar = barObject->AddComponent<EndlessLoadingBarController>();
            auto* shade = Engine::GameObject::Create("Shade", barObject)->AddComponent<Engine::UI::Image>();
            p.bar->_imageTofade = Engine::Handle<Engine::UI::Image>(shade);
            p.bar->_transformToScale = Engine::Handle<Engine::GameObject>(Engine::GameObject::Create("Ring", barObject));
            barObject->SetActive(true);
            p.display->loadingGraphic = Engine::Handle<EndlessLoadingBarController>(p.bar);
        }
        auto* captionObject = Engine::GameObject::Create("Caption", root);
        p.caption = captionObject->AddComponent<Engine::UI::Text>();
        p.display->text = Engine::Handle<Engine::UI::Text>(p.caption);
        // Activation comes last, once each handle is wired. No frame is stepped here, yet the
        // display already holds its initialAlpha when MakeDisplay returns.
        root->SetActive(true);
        return p;
    }
};

// The group wins when both are there: image 0.9 and group 0.6 record 0.6. Only without a group
// does the image's 0.9 count.
TEST_F(LoadedImageDisplayTest, RecordsTheInitialAlphaOfTheGroupOrTheImage) {
    EXPECT_EQ(MakeDisplay(true).display->initialAlpha, 0.6f);
    EXPECT_EQ(MakeDisplay(false).display->initialAlpha, 0.9f);
}

TEST_F(LoadedImageDisplayTest, AnEmptyAddressOrSpriteHidesTheContainer) {
    auto p = MakeDisplay(true);
    p.display->TryShowImage("");
    EXPECT_FALSE(p.container->ActiveSelf());
    // A sprite given after an empty address has to bring the hidden container back, so hiding is
    // not final.
    p.display->SetSprite("Icons/Star");
    EXPECT_TRUE(p.container->ActiveSelf());
    EXPECT_EQ(p.image->Sprite(), "Icons/Star");
    p.display->SetSprite("");
    EXPECT_FALSE(p.container->ActiveSelf());
    EXPECT_EQ(p.image->Sprite(), "Icons/Star") << "no sprite: nothing else changes";

    // Without a container nothing is asked for at all.
    auto bare = MakeDisplay(false);
    bare.display->container = {};
    bare.display->TryShowImage("http://127.0.0.1:9/never.png");
    EXPECT_FALSE(log.Contains("never.png"));
}

// With a group the image ends at the group's initial 0.6 too, not at the 0.9 it was built with.
TEST_F(LoadedImageDisplayTest, ASpriteAtHandFadesTheImageThenTheGroupToTheInitialAlpha) {
    auto p = MakeDisplay(true);
    p.display->SetSprite("Icons/Star");
    EXPECT_TRUE(p.display->sequence.IsActive());
    // 12 frames of 0.1 s make 1.2 s, enough for both fades to run out one after the other.
    rt->StepFrames(12, 0.1);
    EXPECT_FLOAT_EQ(p.image->Alpha(), 0.6f);
    EXPECT_FLOAT_EQ(p.group->Alpha(), 0.6f);
    EXPECT_FALSE(p.display->sequence.IsActive());
}

TEST_F(LoadedImageDisplayTest, TheCaptionShowsOnlyWithText) {
    auto p = MakeDisplay(false);
    p.display->SetText("Grand prize");
    EXPECT_TRUE(p.caption->GetGameObject().ActiveSelf());
    EXPECT_EQ(p.caption->GetText(), "Grand prize");
    // An empty text hides the caption's object and leaves the old string in it, as an empty sprite
    // does with the image.
    p.display->SetText("");
    EXPECT_FALSE(p.caption->GetGameObject().ActiveSelf());
    EXPECT_EQ(p.caption->GetText(), "Grand prize");
    rt->StepFrames(2);  // the layout rebuild a frame later finds its object
}

TEST_F(LoadedImageDisplayTest, DestroyingTheDisplayStopsItsFades) {
    auto p = MakeDisplay(true);
    p.display->SetSprite("Icons/Star");
    // The test keeps its own copy of the sequence, because the display's field cannot be read once
    // the display is destroyed.
    Engine::Sequence fade = p.display->sequence;
    rt->Step(0.1);
    // Without a fade under way here, the checks below would pass for nothing.
    ASSERT_TRUE(fade.IsActive());
    Engine::Destroy(p.display);
    rt->Step(0.1);
    // The alpha is sampled one step after the destroy call; a further second of frames must then
    // leave it exactly as it is.
    const float stopped = p.image->Alpha();
    rt->StepFrames(10, 0.1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(p.image->Alpha(), stopped) << "nothing fades any more";
}

// Against the dev backend's test pictures: the whole way from the address to the drawn sprite.
class LoadedImageDisplayBackendTest : public LoadedImageDisplayTest {
protected:
    void SetUp() override {
        Engine::Testing::DevBackend::Options options;
        options.sourceDir = RUVO_SOURCE_DIR;
        backend = std::make_unique<Engine::Testing::DevBackend>(options);
        std::string error;
        // gtest skips the test body after a fatal failure in SetUp, so no test runs against a
        // backend that did not start.
        ASSERT_TRUE(backend->Start(&error)) << error;
    }
    // Stores the bytes under the name and returns the address they are then served from. They
    // travel as Base64 because a JSON string cannot carry raw picture bytes.
    std::string Upload(const std::string& name, const std::string& bytes) {
        backend->Post("/__test/cdn/images", {{"name", name}, {"data", Engine::Base64::Encode(bytes)}});
        return backend->HttpUrl() + "/cdn/images/" + name;
    }
    // A path missing from the backend's table counts as 0 requests.
    int Requests(const std::string& name) {
        auto counts = backend->Get("/__test/cdn/image_requests");
        return counts.value("/cdn/images/" + name, 0);
    }
    std::unique_ptr<Engine::Testing::DevBackend> backend;
};

TEST_F(LoadedImageDisplayBackendTest, TwoDisplaysAskingOneNewAddressInAFrameMakeOneRequest) {
    const std::string png = Engine::Image::Testing::MakePngRgba(4, 4, Fill(4, 4, {10, 200, 30, 255}));
    const std::string url = Upload("banner.png", png);
    auto a = MakeDisplay(true, true);
    auto b = MakeDisplay(false);
    // No frame is stepped between the two calls, so the second has to join a download that is
    // still running; neither cache can answer it yet.
    a.display->TryShowImage(url);
    b.display->TryShowImage(url);
    // The container shows at once, before there is a picture to put in it.
    EXPECT_TRUE(a.container->ActiveSelf());
    ASSERT_TRUE(StepUntil([&] { return !a.image->Sprite().empty() && !b.image->Sprite().empty(); }));
    EXPECT_EQ(a.image->Sprite(), b.image->Sprite());
    EXPECT_EQ(TextureRegistry::Instance().Find(a.image->Sprite()).Width(), 4);
    EXPECT_EQ(Requests("banner.png"), 1);
    // The cache file is named by the SHA-256 of the address, not of the content, and holds the
    // downloaded bytes unchanged.
    const std::string file = CacheFolder() + "/" + Engine::Content::Sha256Hex(url);
    EXPECT_EQ(ImageDownloadUtils::GetCacheFilename(url), file);
    EXPECT_EQ(Engine::Testing::ReadBytes(file), png);
    EXPECT_FALSE(a.bar->BlocksTouches()) << "the loading bar hid once the picture came";
    rt->StepFrames(10, 0.1);
    // A download takes the group to 1.0 and not to its initial 0.6, which is where a sprite at
    // hand would end. Display b has no group, so its image returns to its own 0.9.
    EXPECT_FLOAT_EQ(a.group->Alpha(), 1.0f) << "a download fades its group in fully";
    EXPECT_FLOAT_EQ(b.image->Alpha(), 0.9f);

    // A third display later takes it from the memory cache: at once, no request.
    auto c = MakeDisplay(false);
    c.display->TryShowImage(url);
    EXPECT_EQ(c.image->Sprite(), a.image->Sprite());
    EXPECT_FALSE(c.display->sequence.IsActive());
    // The next run takes it from the disk cache: no request either.
    Restart();
    // The width is checked without a step after the call, so the disk cache also answers inside
    // it. The request count stays at 1 after four displays.
    auto d = MakeDisplay(false);
    d.display->TryShowImage(url);
    EXPECT_EQ(TextureRegistry::Instance().Find(d.image->Sprite()).Width(), 4);
    EXPECT_EQ(Requests("banner.png"), 1);
}

TEST_F(LoadedImageDisplayBackendTest, AJpegIsShownAndAMalformedPictureStaysFadedOut) {
    Engine::Image::Testing::JpegSpec spec;
    spec.width = 16;
    spec.height = 8;
    spec.rgb = Fill(16, 8, {200, 100, 50});
    const std::string jpeg = Upload("prize.jpg", Engine::Image::Testing::MakeJpeg(spec));
    // The bytes start with a true PNG signature, so looking at the signature alone would accept
    // them; only decoding finds that the picture is missing.
    const std::string broken = Upload("broken.png", "\x89PNG\r\n\x1a\n but nothing after");
    auto good = MakeDisplay(false);
    auto bad = MakeDisplay(true, true);
    good.display->TryShowImage(jpeg);
    bad.display->TryShowImage(broken);
    // The broken picture yields no sprite to wait for. Its end is read from its request having
    // reached the backend and its loading bar no longer blocking touches.
    ASSERT_TRUE(StepUntil([&] { return !good.image->Sprite().empty() && Requests("broken.png") == 1 && !bad.bar->BlocksTouches(); }));
    EXPECT_EQ(TextureRegistry::Instance().Find(good.image->Sprite()).Width(), 16);
    EXPECT_TRUE(bad.container->ActiveSelf()) << "the container stays";
    EXPECT_EQ(bad.group->Alpha(), 0.0f) << "with the picture faded out";
    EXPECT_EQ(bad.image->Sprite(), "");
    // Bytes that do not decode leave no cache file, so a later run cannot pick them up from disk.
    EXPECT_FALSE(fs::exists(ImageDownloadUtils::GetCacheFilename(broken)));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ImageDownloader: "));
}

}  // namespace

// A display reused for another picture while the first is still on its way (a list row
// scrolled to another item) keeps showing the last one asked for.
class LoadedImageDisplayReuseTest : public LoadedImageDisplayTest {
protected:
    PictureServer server;
};

TEST_F(LoadedImageDisplayReuseTest, ADownloadEndingAfterTheNextPictureDoesNotReplaceIt) {
    // The pictures differ in width, 3 against 5, so the width of the shown texture tells which one
    // it is.
    const std::string red = Engine::Image::Testing::MakePngRgba(3, 3, Fill(3, 3, {255, 0, 0, 255}));
    const std::string blue = Engine::Image::Testing::MakePngRgba(5, 5, Fill(5, 5, {0, 0, 255, 255}));
    for (const char* path : {"/old1.png", "/old2.png", "/old4.png", "/old5.png"}) server.Serve(path, red);
    // The newer address is ready first: its picture is in the memory cache already.
    server.Serve("/new.png", blue);
    auto ready = ImageDownloadUtils::DownloadImage(server.Url("/new.png"));
    ASSERT_TRUE(StepUntilSettled(ready));
    struct Case {
        const char* name;
        std::string oldPath;  // served (red) or missing (a failure); one each, never in the disk cache
        bool withGroup;
        // What the display is asked for while the older download is still running.
        enum { NewAddress, SpriteAtHand, EmptyAddress } later;
    };
    const std::vector<Case> cases = {
        {"older picture arrives", "/old1.png", false, Case::NewAddress},
        {"older picture arrives, fade group", "/old2.png", true, Case::NewAddress},
        {"older picture fails, fade group", "/gone.png", true, Case::NewAddress},
        {"older picture arrives after a sprite at hand", "/old4.png", true, Case::SpriteAtHand},
        {"older picture arrives after an empty address", "/old5.png", false, Case::EmptyAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts as a new run, which drops the memory cache and leaves /new.png on disk.
        Restart();
        auto p = MakeDisplay(c.withGroup);
        p.display->TryShowImage(server.Url(c.oldPath));
        // If the older picture were there already, nothing could arrive late and the case would
        // prove nothing.
        ASSERT_TRUE(p.image->Sprite().empty()) << "still on its way";
        // Stays empty for the empty address: the late picture must not be put into the image even
        // though the container is hidden.
        std::string expected;
        if (c.later == Case::SpriteAtHand) {
            p.display->SetSprite("Icons/Star");
            expected = "Icons/Star";
        } else if (c.later == Case::EmptyAddress) {
            p.display->TryShowImage("");
        } else {
            // From the disk cache now (a new run): shown inside the call.
            p.display->TryShowImage(server.Url("/new.png"));
            expected = p.image->Sprite();
            ASSERT_EQ(TextureRegistry::Instance().Find(expected).Width(), 5);
        }
        rt->StepFrames(12, 0.1);  // every fade ends
        // Both halves are needed: the server has seen the older request, and the client has
        // nothing left open. Only then has the older download really ended, and two more frames
        // let its result be handled.
        ASSERT_TRUE(StepUntil([&] { return server.Count(c.oldPath) > 0 && client->Outstanding() == 0; }));
        rt->StepFrames(2);
        EXPECT_EQ(p.image->Sprite(), expected);
        if (p.group) {
            EXPECT_TRUE(p.group->GetGameObject().ActiveSelf());
            // The end value follows the newer request: 0.6 for a sprite at hand, 1.0 for a
            // download. In the failing case the older error must not fade out the newer picture's
            // group.
            EXPECT_FLOAT_EQ(p.group->Alpha(), c.later == Case::SpriteAtHand ? 0.6f : 1.0f);
        }
    }
}

TEST_F(LoadedImageDisplayReuseTest, ASpriteAtHandAfterACachedDownloadShowsTheGroup) {
    server.Serve("/disk.png", Engine::Image::Testing::MakePngRgba(2, 2, Fill(2, 2, {9, 9, 9, 255})));
    auto first = ImageDownloadUtils::DownloadImage(server.Url("/disk.png"));
    ASSERT_TRUE(StepUntilSettled(first));
    Restart();
    auto p = MakeDisplay(true);
    p.display->TryShowImage(server.Url("/disk.png"));  // from the disk cache, its fade not begun
    // No frame lies between the two calls, so the sprite takes over from a fade that has not moved
    // yet. The group must end active at its initial 0.6, not at a download's 1.0.
    p.display->SetSprite("Icons/Star");
    rt->StepFrames(12, 0.1);
    EXPECT_TRUE(p.group->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(p.group->Alpha(), 0.6f);
}
