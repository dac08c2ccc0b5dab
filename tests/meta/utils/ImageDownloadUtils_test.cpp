/*
 * Runs the picture cache against a local HTTP server and a real folder on disk. An address is
 * answered from memory, from a cache file named by its SHA-256 digest, or by a download, and the
 * tests tell these apart by the server's request counts. Memory and disk hits settle inside the
 * call, while a download needs frames to be stepped, because the frame loop polls the HTTP client.
 * Restart drops what is in memory and keeps the folder, which is how the disk cache is reached.
 * Further tests cover the age limit of cache files and the fade of a picture into an image.
 */
#include "meta/utils/ImageDownloadUtils.h"

#include <filesystem>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "engine/content/Sha256.h"
#include "engine/core/Object.h"
#include "engine/fs/FileTimes.h"
#include "engine/image/TextureRegistry.h"
#include "engine/tween/Tween.h"
#include "tests/engine/image/support/PictureFiles.h"
#include "tests/meta/utils/ImageCacheFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Engine::Image::TextureRegistry;
using Engine::Image::Testing::Fill;
using Engine::Image::Testing::MakePngRgba;
using Engine::Testing::TestHttpResponse;
using ImageCacheTesting::ImageCacheFixture;
using ImageCacheTesting::ImageDownloadUtils;
using ImageCacheTesting::PictureServer;

// Compares exactly, without a tolerance, so it suits colours that should have stayed untouched and
// not ones that went through a fade.
bool SameColour(const Engine::Color& a, const Engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The two pictures differ in width, 3 against 2, so the width of a decoded sprite tells which of
// them it came from.
const std::string RedPng = MakePngRgba(3, 2, Fill(3, 2, {255, 0, 0, 255}));
const std::string BluePng = MakePngRgba(2, 2, Fill(2, 2, {0, 0, 255, 255}));

// Adds a picture server and helpers for cache files and images to the restartable fixture.
class ImageDownloadUtilsTest : public ImageCacheFixture {
protected:
    // A cache file for `url` holding `bytes`, made now.
    std::string PutInCache(const std::string& url, const std::string& bytes) {
        // No call into the cache may have made the folder yet; an existing folder is left as it
        // is.
        fs::create_directories(CacheFolder());
        // The name is built here without calling ImageDownloadUtils, so preparing a file does not
        // count as the first use of the folder, which would start a cleaning.
        const std::string file = CacheFolder() + "/" + Engine::Content::Sha256Hex(url);
        Engine::Testing::WriteBytes(file, bytes);
        return file;
    }
    Engine::UI::Image* NewImage(Engine::Color colour = Engine::Colors::White) {
        // The returned pointer carries no ownership: the tests never delete it, and the one that
        // removes an image does so through Engine::Destroy on its game object.
        auto* image = Engine::GameObject::Create("Picture")->AddComponent<Engine::UI::Image>();
        image->SetColor(colour);
        return image;
    }
    // Belongs to this class and not to the base, so Restart leaves it running: its answers and
    // request counts carry on across runs within one test.
    PictureServer server;
};

TEST_F(ImageDownloadUtilsTest, ADownloadBecomesASpriteAndACacheFileNamedByTheAddressDigest) {
    server.Serve("/a.png", RedPng);
    const std::string url = server.Url("/a.png");
    auto sprite = ImageDownloadUtils::DownloadImage(url);
    ASSERT_TRUE(StepUntilSettled(sprite));
    ASSERT_TRUE(sprite.IsResolved()) << Engine::ErrorMessage(sprite.GetError());
    const std::string digest = Engine::Content::Sha256Hex(url);
    // The sprite is a string key and not a texture; the registry turns the key into the picture.
    EXPECT_EQ(sprite.Value(), "download:" + digest);
    auto registered = TextureRegistry::Instance().Find(sprite.Value());
    EXPECT_EQ(registered.Width(), 3);
    EXPECT_EQ(registered.Height(), 2);
    EXPECT_EQ(ImageDownloadUtils::GetCacheFilename(url), CacheFolder() + "/" + digest);
    EXPECT_EQ(Engine::Testing::ReadBytes(CacheFolder() + "/" + digest), RedPng) << "the bytes as received";
    EXPECT_TRUE(log.Contains("Downloading file " + url + " from the internet"));
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(std::distance(fs::directory_iterator(CacheFolder()), fs::directory_iterator()), 1);

    // The memory cache answers from now on, without a request.
    auto again = ImageDownloadUtils::DownloadImage(url);
    // No frame was stepped since the call, so the answer came from memory. The message checked
    // below says "Already downloading" for a finished download too.
    ASSERT_TRUE(again.IsResolved());
    EXPECT_EQ(again.Value(), sprite.Value());
    EXPECT_TRUE(log.Contains("Already downloading " + url + ", will not re-download."));
    EXPECT_EQ(server.Count("/a.png"), 1);
}

TEST_F(ImageDownloadUtilsTest, ConcurrentRequestsShareOneDownloadAndTheNextRunReadsTheDiskCache) {
    server.Serve("/shared.png", RedPng);
    const std::string url = server.Url("/shared.png");
    auto a = ImageDownloadUtils::DownloadImage(url);
    auto b = ImageDownloadUtils::DownloadImage(url);
    // Both calls were made before any frame, so the second gets the very promise of the first and
    // not a second one for the same address.
    EXPECT_TRUE(a.SameAs(b));
    ASSERT_TRUE(StepUntilSettled(a));
    EXPECT_EQ(server.Count("/shared.png"), 1);

    // Forgets the promise held in memory but keeps the folder. The server's count is not reset, so
    // a count still at 1 afterwards proves that the picture came from disk.
    Restart();
    // Read before the file is used, so that the comparison at the end can show a rewrite.
    const auto written = fs::last_write_time(ImageDownloadUtils::GetCacheFilename(url));
    auto fromDisk = ImageDownloadUtils::DownloadImage(url);
    ASSERT_TRUE(fromDisk.IsResolved()) << "read and decoded inside the call";
    EXPECT_EQ(TextureRegistry::Instance().Find(fromDisk.Value()).Width(), 3);
    EXPECT_EQ(server.Count("/shared.png"), 1);
    EXPECT_TRUE(log.Contains("Fetching file " + url + " from local cache (" + ImageDownloadUtils::GetCacheFilename(url) + ")"));
    EXPECT_EQ(fs::last_write_time(ImageDownloadUtils::GetCacheFilename(url)), written) << "not rewritten when read";
}

TEST_F(ImageDownloadUtilsTest, ACachedFileThatDoesNotDecodeIsDeletedAndFetchedAgain) {
    server.Serve("/b.png", BluePng);
    const std::string url = server.Url("/b.png");
    // Plain text, the first half of a PNG and an empty file. The half comes from the red picture
    // while the server has the blue one, so a width of 2 below can come only from the new
    // download.
    for (const std::string& damaged : {std::string("not a picture"), RedPng.substr(0, RedPng.size() / 2), std::string()}) {
        SCOPED_TRACE(damaged.size());
        // From the second pass on, the address is already in the memory cache, and without a new
        // run the damaged file would not be read at all.
        Restart();
        const std::string file = PutInCache(url, damaged);
        // The server counts over the whole test, so each pass compares with its own starting
        // value.
        const int before = server.Count("/b.png");
        auto sprite = ImageDownloadUtils::DownloadImage(url);
        ASSERT_TRUE(StepUntilSettled(sprite));
        ASSERT_TRUE(sprite.IsResolved());
        EXPECT_EQ(TextureRegistry::Instance().Find(sprite.Value()).Width(), 2);
        EXPECT_EQ(server.Count("/b.png"), before + 1);
        // The new download has replaced the damaged file under the same name.
        EXPECT_EQ(Engine::Testing::ReadBytes(file), BluePng);
    }
}

// Replies that are not a picture to keep: each is a logged error, rejects the request with a
// reason, leaves no file and fails again at once in the same run without a new request.
TEST_F(ImageDownloadUtilsTest, AFailedDownloadIsNotCachedAndFailsAtOnceForTheRestOfTheRun) {
    // The 5000-byte answer exceeds this cap, while the garbage and the cut-off picture are far
    // below it and so fail at decoding.
    ImageDownloadUtils::SetMaxPictureBytes(4096);
    struct Case {
        const char* name;
        std::string path;
        std::optional<TestHttpResponse> answer;
        std::string error;  // in the rejection
        bool sent;          // whether a request went out
    };
    // The cut at 40 bytes leaves a valid beginning: the PNG signature takes 8 bytes and the header
    // chunk 25, so 33 bytes are whole and the data after them breaks off.
    const std::vector<Case> cases = {
        {"HTTP error", "/missing.png", std::nullopt, "HTTP 404", true},
        {"malformed bytes", "/garbage.png", TestHttpResponse::Text(200, "OK", "<html>oops</html>"), "garbage.png", true},
        {"cut-off picture", "/cut.png", TestHttpResponse::Text(200, "OK", RedPng.substr(0, 40)), "cut.png", true},
        {"over the size cap", "/huge.png", TestHttpResponse::Text(200, "OK", std::string(5000, 'x')), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case sets no answer, and the server replies 404 to a path it has no answer
        // for.
        if (c.answer) server.Serve(c.path, *c.answer);
        const std::string url = server.Url(c.path);
        auto first = ImageDownloadUtils::DownloadImage(url);
        ASSERT_TRUE(StepUntilSettled(first));
        ASSERT_TRUE(first.IsRejected());
        EXPECT_NE(Engine::ErrorMessage(first.GetError()).find(c.error), std::string::npos)
            << Engine::ErrorMessage(first.GetError());
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ImageDownloader: "));
        EXPECT_FALSE(fs::exists(ImageDownloadUtils::GetCacheFilename(url)));
        // A failure is remembered for the run, as the shared promise below shows, but it does not
        // count as being in the memory cache.
        EXPECT_FALSE(ImageDownloadUtils::IsInMemoryCache(url));
        auto again = ImageDownloadUtils::DownloadImage(url);
        EXPECT_TRUE(again.SameAs(first));
        // Two calls and one request: the second call got the stored rejection.
        EXPECT_EQ(server.Count(c.path), c.sent ? 1 : 0);
    }
    // Only http and https: nothing is asked of any other scheme.
    for (const std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/a.png", "ruvo_image_cache/x"}) {
        // Rejected inside the call, with no frame stepped. The last address has no scheme at all
        // and is refused in the same way.
        auto refused = ImageDownloadUtils::DownloadImage(url);
        ASSERT_TRUE(refused.IsRejected()) << url;
        EXPECT_NE(Engine::ErrorMessage(refused.GetError()).find("only over http and https"), std::string::npos);
    }
}

TEST_F(ImageDownloadUtilsTest, AnAddressThatFailedIsTriedAgainInTheNextRun) {
    const std::string url = server.Url("/later.png");
    auto failed = ImageDownloadUtils::DownloadImage(url);
    ASSERT_TRUE(StepUntilSettled(failed));
    ASSERT_TRUE(failed.IsRejected());
    server.Serve("/later.png", RedPng);
    // The server could deliver the picture by now, but the failure of this run still answers, at
    // once and without a request.
    EXPECT_TRUE(ImageDownloadUtils::DownloadImage(url).IsRejected());

    Restart();
    auto retried = ImageDownloadUtils::DownloadImage(url);
    ASSERT_TRUE(StepUntilSettled(retried));
    EXPECT_TRUE(retried.IsResolved());
    // One request for the first failure and one after the restart; the call in between sent none.
    EXPECT_EQ(server.Count("/later.png"), 2);
}

TEST_F(ImageDownloadUtilsTest, AnEmptyAddressGivesNoSpriteAtOnce) {
    auto none = ImageDownloadUtils::DownloadImage("");
    // A missing address is no error: the promise resolves, and it does so without a frame.
    ASSERT_TRUE(none.IsResolved());
    EXPECT_EQ(none.Value(), "");
}

// The age of a cache file counts from its creation; the first use cleans with 30 days, the
// start-up step then with the configured keep duration.
TEST_F(ImageDownloadUtilsTest, OldCacheFilesAreDeletedByTheirAge) {
    struct Case {
        const char* name;
        std::chrono::minutes age;
        double keepMinutes;  // the configured keep duration
        bool keptAtFirstUse;
        bool keptAfterwards;
    };
    // One day in minutes, the unit of the keep duration: 30 days are 43200.
    constexpr double Day = 24 * 60;
    // In the second case a file of 41760 minutes is under the first limit of 43200 and over the
    // configured 40320, so it goes in the second step. The last case keeps 41761 minutes and saves
    // a file of the same age by a single minute.
    const std::vector<Case> cases = {
        {"30 days and a minute", 30 * 24h + 1min, 30 * Day, false, false},
        {"29 days, kept 28", 29 * 24h, 28 * Day, true, false},
        {"29 days, kept 30", 29 * 24h, 30 * Day, true, true},
        {"29 days, kept 29 and a minute", 29 * 24h, 29 * Day + 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name makes address and file differ from case to case. The address is never
        // requested.
        const std::string file = PutInCache("http://example.invalid/" + std::string(c.name), RedPng);
        // The test leaves the file's real creation time alone and moves the clock relative to it.
        const auto created = Engine::Fs::FileCreationTime(file);
        ASSERT_TRUE(created);
        // A new run is needed for each case, because the cleaning with 30 days belongs to the
        // first use in a run. The client is attached to the frame loop and goes before the
        // runtime.
        client.reset();
        rt.reset();
        Start();
        // Has to stand between Start, which sets the clock to the real time, and the first use,
        // which compares file ages with it.
        rt->wallClock.Set(*created + c.age);
        ImageDownloadUtils::CacheDirectoryPath();  // the first use
        EXPECT_EQ(fs::exists(file), c.keptAtFirstUse);
        // The log is kept across the cases, but the message contains the file's path, so a
        // deletion in an earlier case cannot satisfy this check.
        EXPECT_EQ(log.Contains("ImageDownloader: Deleting old cached image: " + file), !c.keptAtFirstUse);
        ImageDownloadUtils::CleanOldCacheFiles(c.keepMinutes);
        EXPECT_EQ(fs::exists(file), c.keptAfterwards);
        std::error_code ec;
        // With an error code, remove does not throw; in the first two cases the file is already
        // gone.
        fs::remove(file, ec);
    }
}

TEST_F(ImageDownloadUtilsTest, CleaningMakesTheFolderAndLeavesOtherFoldersAlone) {
    // Nothing has used the folder yet in this test, so the cleaning itself has to create it.
    ImageDownloadUtils::CleanOldCacheFiles(0);
    EXPECT_TRUE(fs::is_directory(CacheFolder()));
    fs::create_directories(CacheFolder() + "/sub");
    // 400 days ahead with a keep duration of one minute: age alone would condemn anything in the
    // folder, so the subfolder survives because it is not a file.
    rt->wallClock.Set(std::chrono::system_clock::now() + 400 * 24h);
    ImageDownloadUtils::CleanOldCacheFiles(1);
    EXPECT_TRUE(fs::is_directory(CacheFolder() + "/sub"));
}

// A picture already in the memory cache goes into its image at once, without a fade.
TEST_F(ImageDownloadUtilsTest, AMemoryCachedPictureIsShownAtOnceWithoutAFade) {
    server.Serve("/m.png", RedPng);
    const std::string url = server.Url("/m.png");
    // Fills the memory cache, on which both passes below rely.
    auto first = ImageDownloadUtils::DownloadImage(url);
    ASSERT_TRUE(StepUntilSettled(first));
    for (bool withGroup : {true, false}) {
        SCOPED_TRACE(withGroup);
        const Engine::Color colour(0.2f, 0.4f, 0.6f, 0.7f);
        auto* image = NewImage(colour);
        Engine::UI::CanvasGroup* group = nullptr;
        if (withGroup) {
            group = image->GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
            // Starts below 1, so the final check proves that the group was made fully visible and
            // was not so from the start.
            group->SetAlpha(0.3f);
        }
        Engine::Sequence fade;
        auto shown = ImageDownloadUtils::DownloadAndFadeImage(url, image, fade, 0.5f, group);
        EXPECT_TRUE(shown.IsResolved());
        EXPECT_FALSE(fade.IsActive()) << "no sequence";
        EXPECT_EQ(image->Sprite(), first.Value());
        // The alpha of 0.7 is part of the comparison: the image keeps its own transparency and is
        // not forced to opaque.
        EXPECT_TRUE(SameColour(image->GetColor(), colour));
        if (group) {
            EXPECT_EQ(group->Alpha(), 1.0f);
        }
    }
}

TEST_F(ImageDownloadUtilsTest, ANewPictureFadesInOnTheImageOrOnTheGroup) {
    server.Serve("/f.png", RedPng);
    const std::string url = server.Url("/f.png");

    // Without a group: the alpha drops to 0 and comes back to what it was; the colour stays.
    const Engine::Color colour(0.2f, 0.4f, 0.6f, 0.8f);
    auto* plain = NewImage(colour);
    Engine::Sequence plainFade;
    auto shownPlain = ImageDownloadUtils::DownloadAndFadeImage(url, plain, plainFade, 0.5f, nullptr);
    // Hidden inside the call, before any frame, so the image does not show without its picture
    // while the download runs.
    EXPECT_EQ(plain->Alpha(), 0.0f);
    EXPECT_TRUE(plainFade.IsActive());
    EXPECT_FALSE(plainFade.IsPlaying()) << "paused until the sprite arrives";

    // With a group (a second display of the same address, sharing the download).
    auto* grouped = NewImage();
    auto* holder = Engine::GameObject::Create("Group");
    auto* group = holder->AddComponent<Engine::UI::CanvasGroup>();
    Engine::Sequence groupFade;
    auto shownGrouped = ImageDownloadUtils::DownloadAndFadeImage(url, grouped, groupFade, 0.5f, group);
    // With a group the whole holder is switched off as well until the sprite arrives; it is active
    // again once the fade runs.
    EXPECT_FALSE(holder->ActiveSelf());
    EXPECT_EQ(group->Alpha(), 0.0f);

    // Each display has its own promise and its own sequence although they share one download, so
    // both are waited for.
    ASSERT_TRUE(StepUntil([&] { return !shownPlain.IsPending() && !shownGrouped.IsPending(); }));
    EXPECT_TRUE(shownPlain.IsResolved());
    EXPECT_TRUE(shownGrouped.IsResolved());
    EXPECT_EQ(server.Count("/f.png"), 1);
    EXPECT_EQ(plain->Sprite(), grouped->Sprite());
    // Two frames of 0.1 are 0.2 of a fade lasting 0.5, so the alpha lies between its ends. The
    // bounds leave the exact curve open.
    rt->StepFrames(2, 0.1);
    EXPECT_GT(plain->Alpha(), 0.0f);
    EXPECT_LT(plain->Alpha(), 0.8f);
    EXPECT_TRUE(holder->ActiveSelf());
    // Five more frames make 0.7 in total, past the end of the fade, so the final values have been
    // reached: 0.8 for the plain image, its alpha from before, and 1 for the group.
    rt->StepFrames(5, 0.1);
    EXPECT_FLOAT_EQ(plain->Alpha(), 0.8f);
    EXPECT_EQ(plain->GetColor().r, colour.r);
    EXPECT_EQ(plain->GetColor().b, colour.b);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(grouped->Alpha(), 1.0f) << "with a group the image's own alpha is not touched";
}

TEST_F(ImageDownloadUtilsTest, ANullOrDestroyedImageOrAFailureRejectsTheFade) {
    Engine::Sequence fade;
    auto none = ImageDownloadUtils::DownloadAndFadeImage("http://example.invalid/x.png", nullptr, fade, 0.5f, nullptr);
    // A null image is refused inside the call, before any waiting.
    ASSERT_TRUE(none.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(none.GetError()), "Tried to download sprite into null image");

    server.Serve("/d.png", RedPng);
    auto* image = NewImage();
    auto gone = ImageDownloadUtils::DownloadAndFadeImage(server.Url("/d.png"), image, fade, 0.5f, nullptr);
    // The image was valid when the call was made and is destroyed before a frame has run. It is
    // therefore checked again when the picture arrives, and a destroyed image gives the same
    // message as a null one.
    Engine::Destroy(&image->GetGameObject());
    ASSERT_TRUE(StepUntilSettled(gone));
    ASSERT_TRUE(gone.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(gone.GetError()), "Tried to download sprite into null image");

    auto* other = NewImage();
    auto* group = other->GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    // Nothing is served under this path, so the download ends with 404 after the fade has been
    // prepared.
    auto failed = ImageDownloadUtils::DownloadAndFadeImage(server.Url("/nothing.png"), other, fade, 0.5f, group);
    ASSERT_TRUE(StepUntilSettled(failed));
    ASSERT_TRUE(failed.IsRejected());
    EXPECT_NE(Engine::ErrorMessage(failed.GetError()).find("HTTP 404"), std::string::npos);
    EXPECT_FALSE(fade.IsActive()) << "the fade is killed";
    // The group stays invisible after a failure; a caller that wants to show something in its
    // place has to raise the alpha itself.
    EXPECT_EQ(group->Alpha(), 0.0f);
}

}  // namespace
