/*
 * Tests the path from a content package's JSON to playable clips in the shared registry. One
 * package text serves both tests: the first parses it and registers its clips directly, the second
 * has the content system fetch and load it, with registration as a result of the load. The
 * registry outlives each test, so it is cleared before and after.
 */
#include "engine/content/ClipAssets.h"

#include <gtest/gtest.h>

#include "engine/audio/ClipRegistry.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/Sha256.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/WavBytes.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::Content;
using Engine::Audio::ClipRegistry;
using nlohmann::json;

namespace {

// One good clip, three that fail at different stages and two assets that are not clips. "Broken"
// is valid Base64 whose decoded bytes are no WAV file, so it gets past the check that stops
// "NotBase64".
std::string SoundsPackage() {
    json assets = {
        {"Coin", {{"kind", "clip"}, {"data", Base64::Encode(AudioTests::WavFloat(1, 24000, {0.5f, -0.5f, 0.25f}))}}},
        {"Broken", {{"kind", "clip"}, {"data", Base64::Encode("RIFF....WAVEnothing")}}},
        {"NotBase64", {{"kind", "clip"}, {"data", "%%%"}}},
        {"NoData", {{"kind", "clip"}}},
        {"Stats", {{"speed", 3}}},
        {"Picture", {{"kind", "picture"}, {"data", ""}}},
    };
    return json{{"assets", assets}}.dump();
}

TEST(ClipAssets, ClipsBecomeFindableByNameAndBrokenOnesAreLoggedAndSkipped) {
    ClipRegistry::Clear();
    ScopedLogCapture log;
    const auto package = ContentPackage::Parse("sounds", SoundsPackage());
    EXPECT_EQ(RegisterClipAssets(*package), 1);

    const auto coin = ClipRegistry::Find("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "Coin");
    EXPECT_EQ(coin->SampleRate(), 24000);
    // Float WAV data keeps the samples bit for bit, so they can be compared exactly.
    EXPECT_EQ(coin->Samples(), (std::vector<float>{0.5f, -0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(coin->Length(), 3.0f / 24000.0f);
    EXPECT_EQ(ClipRegistry::Names(), (std::vector<std::string>{"Coin"}));

    for (const char* line : {"Content: package \"sounds\" clip \"Broken\" skipped: not a readable WAV file",
                             "Content: package \"sounds\" clip \"NotBase64\" skipped: its \"data\" is not Base64",
                             "Content: package \"sounds\" clip \"NoData\" skipped: its \"data\" is not a string"})
        EXPECT_TRUE(log.Contains(LogLevel::Warning, line)) << line;
    // The exact count shows that "Stats" and "Picture" are passed over without a warning.
    EXPECT_EQ(log.Sink().Count(LogLevel::Warning), 3u) << "assets of other kinds are not clips";
    ClipRegistry::Clear();
}

TEST(ClipAssets, ALoadedPackagesClipsAreRegistered) {
    ClipRegistry::Clear();
    Engine::Testing::TestRuntime rt;
    ContentTests::TempDir cache;
    auto fetcher = std::make_shared<ContentTests::FakeFetcher>();
    const std::string bytes = SoundsPackage();
    // The answer captures the bytes by reference, so they are declared before the content system
    // that may ask for them.
    fetcher->autoAnswer = [&](const std::string&) { return FetchResult{true, bytes, ""}; };
    ContentSystem content(ContentSettings{"https://cdn.test/content", cache.Str(), fetcher});
    // Size and hash are taken from the very bytes the fetcher returns, so the entry describes its
    // download correctly.
    content.SetCatalog(ContentCatalog({CatalogEntry{"sounds", {}, bytes.size(), Sha256Hex(bytes), {}, {"Coin"}}}));
    ScopedLogCapture log;
    auto op = content.LoadPackages("sounds");
    rt.StepUntil([&] { return op->IsDone(); }, 10);
    ASSERT_TRUE(op->Completion().IsResolved()) << "a broken clip does not fail its package";
    EXPECT_NE(ClipRegistry::Find("Coin"), nullptr);
    EXPECT_EQ(ClipRegistry::Find("Broken"), nullptr);
    ClipRegistry::Clear();
}

}  // namespace
