// The client's content system loads the build's art from the dev backend, at the address the
// Development release settings give (with the backend's test port), checking every package's
// size and SHA-256 on the way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/HttpContentFetcher.h"
#include "engine/http/HttpClient.h"
#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Engine::Content;

// Drives the client's HTTP stack against a backend process that the test starts itself. The
// fixture owns the runtime, the HTTP client and a temporary cache directory. The test starts the
// backend first, because the content address is built from its URL, then loads the catalogue, the
// packages it labels Client, and last one asset by package key and name. Those loads end in
// promises, which the test waits for by pumping the client and the frame loop together.
class ServedArt : public ::testing::Test {
protected:
    ServedArt() {
        Engine::HttpClientSettings settings;
        settings.proxy = "";  // loopback only
        client = std::make_shared<Engine::HttpClient>(settings);
        // The runtime is declared before the client, so it already exists when this body runs.
        client->AttachToFrameLoop();
    }

    template <class T>
    bool StepUntilSettled(const Engine::Promise<T>& promise, int maxFrames = 3000) {
        // The round count bounds the wait, so a request that never answers fails the test instead
        // of hanging it. A rejected promise counts as settled too, which is why callers check
        // IsResolved separately.
        for (int i = 0; i < maxFrames && promise.IsPending(); ++i) {
            client->Wait(0.02);
            rt.Step();
        }
        return !promise.IsPending();
    }

    // The Development content address with the backend's port in place of the default one.
    static std::string ContentAddress(const Engine::Testing::DevBackend& backend) {
        const auto release = nlohmann::json::parse(Engine::Testing::ReadBytes(
            std::string(RUVO_SOURCE_DIR) + "/content/Settings/Releases/Development.json"));
        std::string url = release.at("addressables_load_path").get<std::string>();
        const std::string defaultHost = "http://127.0.0.1:8080";
        // Position 0 means the address starts with the default host; the replacement then swaps
        // that prefix alone and keeps the path behind it. ASSERT cannot be used here, since the
        // function returns a value.
        EXPECT_EQ(url.rfind(defaultHost, 0), 0u) << url;
        return url.replace(0, defaultHost.size(), backend.HttpUrl());
    }

    Engine::Testing::TestRuntime rt;
    std::shared_ptr<Engine::HttpClient> client;
    Engine::Testing::TempDir cache{"ruvo-served-art"};
};

TEST_F(ServedArt, TheClientLoadsEveryPackageOfTheCatalogue) {
    Engine::Testing::DevBackend::Options options;
    options.sourceDir = RUVO_SOURCE_DIR;
    options.extraArgs = {"--content-dir", RUVO_CONTENT_PACKAGES_DIR};
    Engine::Testing::DevBackend backend(options);
    std::string error;
    ASSERT_TRUE(backend.Start(&error)) << error;

    auto content = std::make_shared<ContentSystem>(
        ContentSettings{ContentAddress(backend), cache.Str(), std::make_shared<HttpContentFetcher>(*client)});
    auto catalog = content->LoadCatalog();
    ASSERT_TRUE(StepUntilSettled(catalog));
    ASSERT_TRUE(catalog.IsResolved()) << Engine::ErrorMessage(catalog.GetError());
    // The client's art; the downloadable characters and weapons come on demand.
    const size_t listed = content->Catalog()->Match("Client").size();
    // Without this floor, a label matching nothing would let the size comparison and the loop
    // below pass on empty lists.
    ASSERT_GE(listed, 4u);

    auto packages = content->LoadPackages("Client");
    ASSERT_TRUE(StepUntilSettled(packages->Completion()));
    ASSERT_TRUE(packages->Completion().IsResolved()) << Engine::ErrorMessage(packages->Completion().GetError());
    const auto& loaded = packages->Completion().Value();
    ASSERT_EQ(loaded.size(), listed);
    for (const auto& package : loaded) {
        const auto* entry = content->Catalog()->Find(package->Key());
        ASSERT_NE(entry, nullptr);
        for (const auto& name : entry->assets) EXPECT_NE(package->Asset(name), nullptr) << package->Key() << ": " << name;
    }

    auto clip = content->LoadAsset({"sounds", "Sounds/Countdown", ResourceType::DataAsset});
    ASSERT_TRUE(StepUntilSettled(clip->Completion()));
    ASSERT_TRUE(clip->Completion().IsResolved());
    // A missing kind reads as an empty string and fails the comparison rather than throwing.
    EXPECT_EQ(clip->Completion().Value().value("kind", ""), "clip");
}

}  // namespace
