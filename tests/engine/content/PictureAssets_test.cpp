// Pictures in content packages: each picture asset of a loaded package is registered in the
// texture registry under its name; one that cannot be decoded is logged with its package and
// name and registered empty.
#include "engine/content/PictureAssets.h"

#include <gtest/gtest.h>

#include "engine/content/ContentSystem.h"
#include "engine/content/Sha256.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/image/support/PictureFiles.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::Content;
using namespace Engine::Image::Testing;
using Engine::Image::TextureRegistry;
using nlohmann::json;

namespace {

// Builds a picture asset from raw file bytes. With the default null border the key is left out
// altogether, and another value goes in unchecked, so a test can pass a malformed one.
json Picture(const std::string& file, json border = nullptr) {
    json asset = {{"kind", "picture"}, {"data", Base64::Encode(file)}};
    if (!border.is_null()) asset["border"] = border;
    return asset;
}

// At 4 by 3 the sides differ, so a swapped width and height would show in the checks below.
const std::string Coin = MakePngRgba(4, 3, Fill(4, 3, {250, 200, 0, 255}));

// A package of every kind of picture asset, good and bad, and a plain data asset.
std::string UiPackage() {
    // Cut, OddBorder and NegativeBorder share this image: the first gets half of its bytes, the
    // other two get all of it with a bad border.
    const std::string png = MakePngRgba(2, 2, Fill(2, 2, {1, 2, 3, 4}));
    json assets = {
        {"Icons/Coin", Picture(Coin, {1, 2, 3, 4})},
        {"Icons/Gem", Picture(MakeJpeg({8, 8, Fill(8, 8, {0, 0, 200})}))},
        {"Icons/Cut", Picture(png.substr(0, png.size() / 2))},
        {"Icons/Text", Picture("just some text")},
        {"Icons/NotBase64", {{"kind", "picture"}, {"data", "#not base64#"}}},
        {"Icons/NoData", {{"kind", "picture"}}},
        {"Icons/OddBorder", Picture(png, {1, 2})},
        {"Icons/NegativeBorder", Picture(png, {1, -2, 0, 0})},
        {"Stats", {{"speed", 4.5}}},
        {"Clip", {{"kind", "clip"}, {"data", Base64::Encode("RIFF....WAVE")}}},
    };
    return json{{"assets", assets}}.dump();
}

class PictureAssetsTest : public ::testing::Test {
protected:
    // The instance is shared by the whole process, so it is emptied on both sides of a test;
    // otherwise pictures left by one test could satisfy the checks of another.
    void SetUp() override { TextureRegistry::Instance().Clear(); }
    void TearDown() override { TextureRegistry::Instance().Clear(); }
};

TEST_F(PictureAssetsTest, RegistersEachPictureAndAnEmptySpriteForEachThatFails) {
    auto package = ContentPackage::Parse("ui", UiPackage());
    // A registry of its own, so that the last check can show the shared instance was left alone.
    TextureRegistry registry;
    // The capture has to exist before the pictures are registered, because the messages checked
    // below are logged during that call.
    ScopedLogCapture log;
    const PictureAssetCount count = RegisterPictureAssets(*package, registry);
    // Coin, Gem and the two pictures with a bad border count as registered. Cut, Text, NotBase64
    // and NoData count as failed. Stats and Clip are in neither count.
    EXPECT_EQ(count.registered, 4u);
    EXPECT_EQ(count.failed, 4u);

    const Image::Sprite coin = registry.Find("Icons/Coin");
    // This must be an ASSERT: the texture is dereferenced below, and an empty sprite may have
    // none.
    ASSERT_FALSE(coin.Empty());
    EXPECT_EQ(coin.Width(), 4);
    EXPECT_EQ(coin.Height(), 3);
    EXPECT_EQ(coin.texture->pixels, Fill(4, 3, {250, 200, 0, 255}));
    EXPECT_EQ(coin.border, glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(registry.Find("Icons/Gem").Width(), 8);
    EXPECT_EQ(registry.Find("Icons/Gem").border, glm::vec4(0.0f));

    // A bad border costs the picture its border and nothing more: the image stays usable with a
    // zero border, and a warning is logged. One case has two numbers instead of four, the other
    // has a negative one.
    for (const char* name : {"Icons/OddBorder", "Icons/NegativeBorder"}) {
        EXPECT_FALSE(registry.Find(name).Empty()) << name;
        EXPECT_EQ(registry.Find(name).border, glm::vec4(0.0f)) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("package \"ui\": picture \"") + name +
                                                        "\" has a malformed \"border\""))
            << name;
    }
    // Contains is checked next to Find because Find also gives an empty sprite for a name that was
    // not registered, as the last line of this test shows. Contains alone tells a failed picture
    // from an unknown one.
    for (const char* name : {"Icons/Cut", "Icons/Text", "Icons/NotBase64", "Icons/NoData"}) {
        EXPECT_TRUE(registry.Contains(name)) << name;
        EXPECT_TRUE(registry.Find(name).Empty()) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Content: package \"ui\": picture \"") + name +
                                                      "\" cannot be decoded"))
            << name;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "picture \"Icons/Cut\" cannot be decoded: the PNG data is cut off"));
    EXPECT_FALSE(registry.Contains("Stats"));
    EXPECT_FALSE(registry.Contains("Clip"));
    // Four decoded and four empty entries make 8, so failed pictures take up a place too.
    EXPECT_EQ(registry.Size(), 8u);
    EXPECT_TRUE(TextureRegistry::Instance().Find("Icons/Coin").Empty()) << "only the registry it was given";
}

// Through the content system: a verified package registers its pictures as it loads, from
// the download or the cache; a refused one registers nothing.
class ContentPictures : public PictureAssetsTest {
protected:
    static constexpr const char* Base = "https://cdn.test/content";
    // Makes a content system whose fetcher answers each request with the served string. The
    // catalog entry takes its size and hash from bytes, whatever is served, so serving something
    // else gives a package that does not match its entry. Systems made in one test share the cache
    // folder and the fetcher.
    std::unique_ptr<ContentSystem> System(const std::string& served) {
        // The string is captured by value because the fetcher keeps this function after the call,
        // when the argument may be gone.
        fetcher->autoAnswer = [served](const std::string&) { return FetchResult{true, served, ""}; };
        auto system = std::make_unique<ContentSystem>(ContentSettings{Base, cache.Str(), fetcher});
        system->SetCatalog(ContentCatalog({CatalogEntry{"ui", {}, bytes.size(), Sha256Hex(bytes), {}, {"Icons/Coin"}}}));
        return system;
    }
    // Steps the runtime until the operation is done, then tells whether it resolved; a load that
    // did not resolve gives false.
    bool Load(ContentSystem& system) {
        auto op = system.LoadPackages("ui");
        rt.StepUntil([&] { return op->IsDone(); }, 10);
        return op->Completion().IsResolved();
    }

    Engine::Testing::TestRuntime rt;
    ContentTests::TempDir cache;
    std::shared_ptr<ContentTests::FakeFetcher> fetcher = std::make_shared<ContentTests::FakeFetcher>();
    const std::string bytes = UiPackage();
};

TEST_F(ContentPictures, ALoadedPackageRegistersItsPicturesFromTheDownloadAndTheCache) {
    ScopedLogCapture log;
    // The system is a temporary and is gone after this statement, so the checks below also show
    // that registered pictures outlive it.
    ASSERT_TRUE(Load(*System(bytes)));
    EXPECT_EQ(TextureRegistry::Instance().Find("Icons/Coin").texture->pixels, Fill(4, 3, {250, 200, 0, 255}));
    // One undecodable picture does not fail the load: the package resolves and the name is there
    // with an empty sprite.
    EXPECT_TRUE(TextureRegistry::Instance().Contains("Icons/Cut"));
    EXPECT_TRUE(TextureRegistry::Instance().Find("Icons/Cut").Empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Content: package \"ui\": picture \"Icons/Cut\""));

    // Without this the pictures of the first load would still be there and the check after the
    // second load would prove nothing.
    TextureRegistry::Instance().Clear();
    auto again = System("");  // nothing to download: the package comes from the cache folder
    ASSERT_TRUE(Load(*again));
    // The fetcher is shared by both systems, so a count still at 1 means the second load sent no
    // request.
    EXPECT_EQ(fetcher->requests.size(), 1u);
    EXPECT_EQ(TextureRegistry::Instance().Find("Icons/Coin").Width(), 4);
}

TEST_F(ContentPictures, ARefusedPackageRegistersNothing) {
    ScopedLogCapture log;
    std::string tampered = bytes;
    // Overwrites the brace that closes the assets object. The length stays the same, so the size
    // in the catalog still matches while the hash does not.
    tampered[tampered.size() - 2] = ' ';
    EXPECT_FALSE(Load(*System(tampered)));
    // A size of 0 means there are no empty sprites either, unlike a picture that fails inside an
    // accepted package.
    EXPECT_EQ(TextureRegistry::Instance().Size(), 0u);
}

}  // namespace
