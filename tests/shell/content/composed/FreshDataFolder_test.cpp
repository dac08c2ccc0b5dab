// A first start on a fresh data folder downloads the characters, weapons and skins from the
// dev backend and builds them; a second start on the same folder downloads nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "contracts/shell/ClientStartupHooks.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/Application.h"
#include "engine/core/IdleWait.h"
#include "match/core/data/ContentLoaderComponents.h"
#include "match/core/data/RuvanDataLoader.h"
#include "match/core/data/WeaponDataLoader.h"
#include "meta/account/RuvanSkinAssetsContent.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/content/AddressablesLoader.h"
#include "shell/content/AddressablesLoadingOverlayManager.h"
#include "shell/content/ContentLoaderInstall.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Ruvo::Addressables::AddressablesLoader;
using Ruvo::Addressables::AddressableType;
using Ruvo::UI::AddressablesLoadingOverlayManager;

// Plays two client starts inside one test process. StartProcess and EndProcess build up and tear
// down the loader, the overlay and the static start-up state, while the data folder lives as long
// as the fixture. The second start therefore finds the files the first one left on disk.
class FreshDataFolder : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    // The hooks are static, so they are copied before any StartProcess and the destructor writes
    // the copies back. The data path is set here too, ahead of the first installed loader, so that
    // what a start stores lands in the folder CachedPackages reads.
    FreshDataFolder() {
        startHooks = {ClientStartupHooks::LoadContent, ClientStartupHooks::IsRuvanAndWeaponContentLoaded,
                      ClientStartupHooks::GetContentDownloadSize};
        Engine::Application::SetPersistentDataPath(dataFolder.Str());
        Ruvo::Data::RegisterContentLoaderComponents();
        Ruvo::Account::RegisterRuvanSkinAssetsComponent();
    }
    // EndProcess comes first, so the loader and the overlay are gone before the hooks and the path
    // change under them. It also cleans up when an ASSERT leaves the test early.
    ~FreshDataFolder() override {
        EndProcess();
        // std::tie builds a tuple of references, so this assignment writes all three hooks. The
        // order must match the one in the constructor.
        std::tie(ClientStartupHooks::LoadContent, ClientStartupHooks::IsRuvanAndWeaponContentLoaded,
                 ClientStartupHooks::GetContentDownloadSize) = startHooks;
        Engine::Application::SetPersistentDataPath("");
    }

    // What one client process does at start: the content address from the client properties,
    // the loader installed, the start-up chain running.
    void StartProcess(const std::string& contentAddress) {
        ClientCDNProperties properties;
        properties.addressables_url = contentAddress;
        ClientStartupState::CdnProperties = properties;
        // Each start gets its own promise, so nothing settled or chained in the previous start
        // reaches this one. Address and promise are both in place before the loader is installed.
        ClientStartupState::CurrentStartupPromise = Engine::Promise<void>();
        Ruvo::Addressables::InstallContentLoader();
    }
    // May run twice: the test calls it between the starts and the destructor calls it again, hence
    // the checks for a missing instance. The objects go first, then the static state behind them.
    void EndProcess() {
        // The destruction is immediate because the test calls StartProcess right after EndProcess
        // with no frame in between. A deferred one would leave the old loader in place while the
        // new one is installed.
        if (auto* loader = AddressablesLoader::Instance()) Engine::DestroyImmediate(&loader->GetGameObject());
        if (auto* overlay = AddressablesLoadingOverlayManager::Instance())
            Engine::DestroyImmediate(&overlay->GetGameObject());
        AddressablesLoader::ResetProcessState();
        AddressablesLoadingOverlayManager::ResetProcessState();
        Engine::Content::ContentSystem::SetMain(nullptr);
        ClientStartupState::Reset();
    }
    // True means settled, not succeeded: a rejected promise also ends the loop, so LoadEverything
    // checks IsResolved as well. The limit is 3000 frames of 0.02 s, which is 60 s of engine time.
    // The overlay is sampled after each step and the flag is only ever raised, so a short
    // appearance is still known at the end.
    template <class T>
    bool StepUntilSettled(const Engine::Promise<T>& promise, bool* overlayShown = nullptr) {
        for (int i = 0; i < 3000 && promise.IsPending(); ++i) {
            WaitForIo();
            Rt().Step(0.02);
            auto* overlay = AddressablesLoadingOverlayManager::Instance();
            if (overlayShown && overlay && overlay->IsVisible()) *overlayShown = true;
        }
        return !promise.IsPending();
    }
    // Waits (at most 20 ms) for the HTTP client's sockets, as the frame pacing of the client does.
    static void WaitForIo() {
        Engine::WaitTargets targets;
        Engine::IdleWait::Collect(targets);
        // A timer due in 0.005 s shortens the wait to 5 ms, one due in 0.3 s is cut to 20 ms.
        // Without waiting at all, the loop could burn its 3000 frames before the backend has
        // answered.
        Engine::SystemReadinessWaiter().Wait(targets.Descriptors(), std::min(0.02, targets.WakeWithinSeconds()));
    }
    // The cached packages and when each was written (the catalogue's copy is written on every
    // start).
    std::map<std::string, fs::file_time_type> CachedPackages() {
        // The key is the bare file name, so two files of the same name in different subfolders
        // would share one entry. A missing cache folder gives an empty map; the iterator would
        // throw on it.
        std::map<std::string, fs::file_time_type> out;
        const fs::path cache = dataFolder.Path() / "content-cache";
        if (!fs::exists(cache)) return out;
        for (const auto& file : fs::recursive_directory_iterator(cache))
            if (file.is_regular_file() && file.path().filename() != "catalog.json")
                out[file.path().filename().string()] = file.last_write_time();
        return out;
    }
    // Every content type, loaded as the start-up chain asks for them; true when all resolved.
    bool LoadEverything(bool* overlayShown) {
        // The types load one after the other, and the first failure ends the run with the type's
        // name and its error. ADD_FAILURE is used because the ASSERT macros need a function that
        // returns void.
        for (const char* type : {"Ruvan", "Weapon", "RuvanSkin"}) {
            auto load = ClientStartupHooks::LoadContent(type);
            if (!StepUntilSettled(load, overlayShown) || !load.IsResolved()) {
                ADD_FAILURE() << type << ": " << (load.IsRejected() ? Engine::ErrorMessage(load.GetError()) : "pending");
                return false;
            }
        }
        // The overlay goes 0.5 s after the last type.
        for (int i = 0; i < 60; ++i) Rt().Step(0.02);
        // The 60 frames above make 1.2 s, well past the 0.5 s, so callers can expect a hidden
        // overlay from here on.
        return true;
    }

    // Being a member, it exists before the constructor body asks for its path and is destroyed
    // after the destructor body has run EndProcess.
    Engine::Testing::TempDir dataFolder{"ruvo-content-data"};
    std::tuple<decltype(ClientStartupHooks::LoadContent), decltype(ClientStartupHooks::IsRuvanAndWeaponContentLoaded),
               decltype(ClientStartupHooks::GetContentDownloadSize)>
        startHooks;
};

TEST_F(FreshDataFolder, TheFirstStartDownloadsTheContentAndTheSecondDownloadsNothing) {
    Engine::Testing::DevBackend::Options options;
    options.sourceDir = RUVO_SOURCE_DIR;
    options.extraArgs = {"--content-dir", RUVO_CONTENT_PACKAGES_DIR};
    // One backend serves both starts and is still up during the second. A needless download would
    // therefore succeed and show up in the checks, not fail as a connection error.
    Engine::Testing::DevBackend backend(options);
    std::string error;
    ASSERT_TRUE(backend.Start(&error)) << error;
    const std::string address = backend.HttpUrl() + "/cdn/content";

    StartProcess(address);
    auto size = ClientStartupHooks::GetContentDownloadSize();
    ASSERT_TRUE(StepUntilSettled(size));
    EXPECT_FALSE(size.Value().IsCached);
    EXPECT_EQ(size.Value().SizeType, "KB");
    EXPECT_GT(size.Value().Size, 0);
    EXPECT_FALSE(ClientStartupHooks::IsRuvanAndWeaponContentLoaded());
    bool shown = false;
    ASSERT_TRUE(LoadEverything(&shown));
    EXPECT_TRUE(shown) << "the download overlay shows while the packages come in";
    EXPECT_FALSE(AddressablesLoadingOverlayManager::Instance()->IsVisible());
    EXPECT_TRUE(ClientStartupHooks::IsRuvanAndWeaponContentLoaded());
    const auto* loader = AddressablesLoader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->AreAllAddressablesLoaded());
    // Every instance carries its loader.
    EXPECT_EQ(loader->Record(AddressableType::Ruvan)->Instances().size(), 5u);
    for (auto* instance : loader->Record(AddressableType::Ruvan)->Instances())
        EXPECT_NE(instance->GetComponent<Ruvo::Data::RuvanDataLoader>(), nullptr) << instance->Name();
    for (auto* instance : loader->Record(AddressableType::Weapon)->Instances())
        EXPECT_NE(instance->GetComponent<Ruvo::Data::WeaponDataLoader>(), nullptr) << instance->Name();
    EXPECT_EQ(loader->Record(AddressableType::RuvanSkin)->Instances().size(), 3u);
    // Taken before EndProcess as the reference for the second start. It maps names to write times,
    // so a package written again with the same bytes would still differ.
    const auto cached = CachedPackages();
    EXPECT_GE(cached.size(), 13u);
    EndProcess();

    StartProcess(address);
    auto again = ClientStartupHooks::GetContentDownloadSize();
    ASSERT_TRUE(StepUntilSettled(again));
    EXPECT_TRUE(again.Value().IsCached);
    EXPECT_EQ(again.Value().Size, 0);
    // A separate flag, because the first one is already true and StepUntilSettled does not lower
    // it.
    bool shownAgain = false;
    ASSERT_TRUE(LoadEverything(&shownAgain));
    EXPECT_FALSE(shownAgain) << "nothing is downloaded";
    EXPECT_EQ(CachedPackages(), cached) << "no package was fetched and written again";
    EXPECT_TRUE(ClientStartupHooks::IsRuvanAndWeaponContentLoaded());
}

}  // namespace
