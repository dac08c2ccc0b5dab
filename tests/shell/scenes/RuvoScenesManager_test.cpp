/*
 * Runs the scenes manager against small scenes built in code, from loading a bundle over switching
 * screens to unloading and app reset. SetUp registers a factory for each scene name of three
 * bundles, and the screens it creates count their callbacks in a global map, because they are
 * destroyed with their scenes while the tests still need the numbers. Loads and delayed switches
 * advance only when a test steps the frame loop, so the step lengths decide on which side of a
 * time limit a check falls. Other checks read the log, the recorded scene changes or the state of
 * the returned promise.
 */
#include "shell/scenes/RuvoScenesManager.h"

#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "contracts/arena/IArenaAssets.h"
#include "contracts/scenes/ISceneChangedHandler.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using Ruvo::Helpers::RuvoScenesManager;
using Ruvo::Helpers::ScenesBundle;

// What one screen was told, added up over all loads of its scene within a test.
struct ScreenLog {
    int activated = 0;
    int firstActivated = 0;
    int deactivated = 0;
    // Stays -1 until the first activation, since a real frame number may be 0.
    int64_t activatedFrame = -1;
};
// Keyed by scene name and cleared in SetUp. Reading a missing name through the index creates an
// entry of zeros, so a screen that was told nothing compares as 0.
std::map<std::string, ScreenLog> g_screens;

class TestScreen : public Ruvo::Helpers::RuvoSingleSceneManager {
public:
    // Set by the scene factory after AddComponent has returned, so anything that runs during the
    // adding still sees an empty name.
    std::string name;
    std::string SceneName() const override { return name; }
    void OnSceneActivated() override {
        ++g_screens[name].activated;
        g_screens[name].activatedFrame = Engine::Time::FrameCount();
    }
    void OnSceneFirstActivateSinceBundleLoad() override { ++g_screens[name].firstActivated; }
    void OnSceneDeactivatedOrUnloaded() override { ++g_screens[name].deactivated; }
};

// Sits on the manager's own object and keeps the old and new name of each change in order.
class SceneChangeRecorder : public Engine::Component, public ISceneChangedHandler {
public:
    std::vector<std::pair<std::string, std::string>> changes;
    void OnSceneChanged(const std::string& oldName, const std::string& newName) override {
        changes.emplace_back(oldName, newName);
    }
};

// Stands in for the assets of an arena scene. Its two fixed strings come back in the registered
// template.
class ArenaAssets : public Engine::Component, public IArenaClientAssets {
public:
    std::string Layout() const override { return "layout-1"; }
    std::string VisualAssets() const override { return "visual-1"; }
};

class ScenesManagerTest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    void SetUp() override {
        g_screens.clear();
        // A set, because bundles share scenes; "Root" for one is loaded by both the lobby and the
        // after-match bundle. It is left out of the loop below because it has a camera and a
        // blocker where the others have a screen.
        std::set<std::string> names;
        for (auto b : {ScenesBundle::LobbyMenu, ScenesBundle::AfterMatch, ScenesBundle::DedicatedServer})
            for (const auto& n : RuvoScenesManager::BundleScenes(b)) names.insert(n);
        for (const auto& n : names) {
            if (n == "Root") continue;
            // The name is captured by value: the factory runs at each load of the scene, long
            // after this loop.
            Engine::SceneManager::RegisterScene(n, [n](Engine::Scene&) {
                auto* o = Engine::GameObject::Create(n + " Screen");
                o->AddComponent<TestScreen>()->name = n;
                // Starts inactive, so the lobby test can tell whether the manager switches on
                // roots that are not screens.
                Engine::GameObject::Create("Scene Elements")->SetActive(false);
            });
        }
        // Gives each load a camera below "Root" and a blocker as a separate root object. A second
        // load therefore really creates rivals to the first pair, and the counter proves that it
        // took place.
        Engine::SceneManager::RegisterScene("Root", [this](Engine::Scene&) {
            auto* root = Engine::GameObject::Create("Root");
            root->AddComponent<Ruvo::Helpers::RootSceneManager>();
            auto* cameraObject = Engine::GameObject::Create("RootCamera", root);
            cameraObject->AddComponent<Engine::Camera>();
            auto* blocker = Engine::GameObject::Create("Blocker");
            blocker->AddComponent<Engine::UI::Canvas>();
            blocker->AddComponent<Ruvo::UI::LobbyUIBlocker>();
            ++rootLoads;
        });
        Engine::SceneManager::RegisterScene("Startup", [](Engine::Scene&) { Engine::GameObject::Create("Startup"); });
        Engine::SceneManager::RegisterScene("NoScreen", [](Engine::Scene&) { Engine::GameObject::Create("Nothing"); });
        auto* managerObject = Engine::GameObject::Create("Manager");
        managerObject->AddComponent<RuvoScenesManager>();
        recorder = managerObject->AddComponent<SceneChangeRecorder>();
        cameraLoads = RuvoScenesManager::RootCameraLoaded.Add([this](Engine::Camera*) { ++camerasRaised; });
    }

    // Loads the lobby with up to two scenes at a time and steps until it settles, for at most 200
    // frames. EXPECT is used because an ASSERT cannot leave a function that returns a value, so
    // the caller goes on even after a failure.
    Engine::Promise<void> LoadLobby(std::vector<float>* progress = nullptr, int* maxInFlight = nullptr) {
        auto p = RuvoScenesManager::LoadSceneBundle(ScenesBundle::LobbyMenu, 2, [progress](float v) {
            // The pointer itself is captured, so the callback does not refer to this function's
            // parameter and may be called with no list given.
            if (progress) progress->push_back(v);
        });
        for (int i = 0; i < 200 && p.IsPending(); ++i) {
            Rt().Step();
            if (maxInFlight) *maxInFlight = std::max(*maxInFlight, RuvoScenesManager::LoadsInFlight());
        }
        EXPECT_TRUE(p.IsResolved());
        return p;
    }

    // False both for a screen that is not loaded and for one that is loaded but inactive.
    bool ScreenActive(const std::string& name) {
        auto* screen = RuvoScenesManager::LoadedScreen(name);
        return screen && screen->GetGameObject().ActiveInHierarchy();
    }
    // Reads the blocker's own switch, not that of its parents. No blocker counts as off.
    bool BlockerOn() {
        auto* blocker = RuvoScenesManager::LobbyBlocker();
        return blocker && blocker->GetGameObject().ActiveSelf();
    }

    int rootLoads = 0;
    int camerasRaised = 0;
    uint64_t cameraLoads = 0;
    SceneChangeRecorder* recorder = nullptr;
    Engine::ScopedLogCapture log;
};

TEST_F(ScenesManagerTest, LoadingTheLobbyBundle) {
    // Gives the bundle something to replace; the check further down expects it gone.
    Engine::SceneManager::LoadScene("Startup");
    std::vector<float> progress;
    int maxInFlight = 0;
    auto p = RuvoScenesManager::LoadSceneBundle(ScenesBundle::LobbyMenu, 2, [&](float v) { progress.push_back(v); });
    int64_t resolvedFrame = -1;
    // Registered before the first step, so the frame number is that of the resolution itself.
    p.Then([&] { resolvedFrame = Engine::Time::FrameCount(); });
    for (int i = 0; i < 200 && p.IsPending(); ++i) {
        Rt().Step();
        maxInFlight = std::max(maxInFlight, RuvoScenesManager::LoadsInFlight());
    }
    ASSERT_TRUE(p.IsResolved());
    // "Root" replaced every other scene, the rest were added to it.
    EXPECT_FALSE(Engine::SceneManager::IsSceneLoaded("Startup"));
    EXPECT_EQ(Engine::SceneManager::LoadedScenes().size(), 18u);
    // Sampled after each frame. Exactly 2 means the limit was kept and also used: loading one by
    // one would give 1.
    EXPECT_EQ(maxInFlight, 2);
    ASSERT_EQ(progress.size(), 18u);
    // One report for each finished scene in rising order: the first is 1/18, about 0.056, and the
    // last 18/18.
    for (size_t i = 0; i < progress.size(); ++i) EXPECT_FLOAT_EQ(progress[i], (i + 1) / 18.0f);
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "Menu");
    for (const auto& name : RuvoScenesManager::BundleScenes(ScenesBundle::LobbyMenu)) {
        if (name == "Root") continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(ScreenActive(name), name == "Menu");
        // This includes "Menu": all screens are switched off as they load, and only then is the
        // first one activated.
        EXPECT_EQ(g_screens[name].deactivated, 1);
    }
    EXPECT_EQ(g_screens["Menu"].activated, 1);
    // The caller hears of the finished bundle one frame after the first screen was activated, so
    // that screen is already up.
    EXPECT_EQ(resolvedFrame, g_screens["Menu"].activatedFrame + 1);
    // The first activation after a bundle load is told with an empty old name.
    ASSERT_EQ(recorder->changes.size(), 1u);
    EXPECT_EQ(recorder->changes[0], std::make_pair(std::string(""), std::string("Menu")));
    // "Scene Elements" roots are left as they are.
    for (auto* root : Engine::SceneManager::GetSceneByName("Menu")->RootObjects()) {
        if (root->Name() == "Scene Elements") {
            EXPECT_FALSE(root->ActiveSelf());
        }
    }
    ASSERT_NE(RuvoScenesManager::RootCamera(), nullptr);
    EXPECT_EQ(camerasRaised, 1);
}

TEST_F(ScenesManagerTest, LobbyScreenSwitchesWaitExceptForTheBoxOpening) {
    LoadLobby();
    RuvoScenesManager::ActivateScene("Shop");
    EXPECT_TRUE(BlockerOn());
    // Two steps make 0.12 s and the old screen is still open; the third makes 0.18 s and the
    // switch is done. The delay lies between the two. The blocker is on from the call itself, so
    // the wait takes no input.
    Rt().Step(0.06);
    Rt().Step(0.06);
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "Menu");
    Rt().Step(0.06);
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "Shop");
    EXPECT_EQ(RuvoScenesManager::LastOpenedSceneName(), "Menu");
    EXPECT_TRUE(ScreenActive("Shop"));
    EXPECT_FALSE(ScreenActive("Menu"));
    // The blocker lifts 0.5 s after the switch.
    for (int i = 0; i < 7; ++i) Rt().Step(0.06);
    EXPECT_TRUE(BlockerOn());
    Rt().Step(0.06);
    Rt().Step(0.06);
    EXPECT_FALSE(BlockerOn());

    // No frame is stepped before the checks: this switch is complete when the call returns.
    auto box = RuvoScenesManager::ActivateScene("OpenRuvoBox");
    EXPECT_TRUE(box.IsResolved());
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "OpenRuvoBox");
    EXPECT_EQ(recorder->changes.back(), std::make_pair(std::string("Shop"), std::string("OpenRuvoBox")));
}

TEST_F(ScenesManagerTest, ABlockMeanwhileCancelsTheDelayedUnblock) {
    LoadLobby();
    // Switches at once and leaves an unblock due 0.5 s later. The new block comes after 0.3 s, and
    // the two steps that follow reach 0.9 s, past the time at which the old unblock would have
    // fired.
    RuvoScenesManager::ActivateScene("OpenRuvoBox");
    Rt().Step(0.3);
    RuvoScenesManager::BlockLobbyUI();
    Rt().Step(0.3);
    Rt().Step(0.3);
    EXPECT_TRUE(BlockerOn());
    // With a delay of 0 the blocker goes off within the call.
    RuvoScenesManager::UnblockLobbyUI(0);
    EXPECT_FALSE(BlockerOn());
}

TEST_F(ScenesManagerTest, FirstActivationHookRunsOncePerBundleLoad) {
    LoadLobby();
    RuvoScenesManager::ActivateScene("OpenRuvoBox");
    RuvoScenesManager::ActivateScene("Menu");
    // One step of 0.2 s is longer than the switch delay, so "Menu" is open again. It has now been
    // activated twice, once by the load and once here, but the first-activation hook ran only for
    // the load.
    Rt().Step(0.2);
    EXPECT_EQ(g_screens["Menu"].firstActivated, 1);
    EXPECT_EQ(g_screens["Menu"].activated, 2);
    // The new load arms the hook again, which brings its total to 2.
    LoadLobby();
    EXPECT_EQ(g_screens["Menu"].firstActivated, 2);
}

TEST_F(ScenesManagerTest, UnloadingTheBundle) {
    LoadLobby();
    RuvoScenesManager::ActivateScene("OpenRuvoBox");
    int effectsReturned = 0;
    MatchClientHooks::ReturnAllEffects = [&] { ++effectsReturned; };
    // Loading has already deactivated each screen once, so the counters start over to leave only
    // the calls made by the unload.
    for (auto& [name, entry] : g_screens) entry.deactivated = 0;
    RuvoScenesManager::UnloadBundle();
    EXPECT_EQ(effectsReturned, 1);
    for (const auto& name : RuvoScenesManager::BundleScenes(ScenesBundle::LobbyMenu)) {
        if (name == "Root") continue;
        // The hidden screens are told as well as the open one, and each of them once.
        EXPECT_EQ(g_screens[name].deactivated, 1) << name;
    }
    EXPECT_TRUE(RuvoScenesManager::LoadedScreenNames().empty());
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "");
    // The screen that was open moves to the last opened name while the current one becomes empty.
    EXPECT_EQ(RuvoScenesManager::LastOpenedSceneName(), "OpenRuvoBox");
    // The manager forgets its screens within the call, but the scenes themselves need some frames
    // to go.
    Rt().StepFrames(3);
    EXPECT_FALSE(Engine::SceneManager::IsSceneLoaded("Root"));
    EXPECT_FALSE(Engine::SceneManager::IsSceneLoaded("Menu"));
    // With nothing loaded it still returns the effects and leaves the names as they are.
    RuvoScenesManager::UnloadBundle();
    EXPECT_EQ(effectsReturned, 2);
    EXPECT_EQ(RuvoScenesManager::LastOpenedSceneName(), "OpenRuvoBox");
}

TEST_F(ScenesManagerTest, ASecondRootKeepsTheFirstCamera) {
    LoadLobby();
    Engine::Camera* first = RuvoScenesManager::RootCamera();
    auto* blocker = RuvoScenesManager::LobbyBlocker();
    // An empty progress callback is allowed.
    auto p = RuvoScenesManager::LoadSceneBundle(ScenesBundle::AfterMatch, 2, {});
    for (int i = 0; i < 60 && p.IsPending(); ++i) Rt().Step();
    ASSERT_TRUE(p.IsResolved());
    EXPECT_EQ(rootLoads, 2);
    EXPECT_EQ(RuvoScenesManager::RootCamera(), first);
    EXPECT_EQ(RuvoScenesManager::LobbyBlocker(), blocker);
    EXPECT_EQ(camerasRaised, 1);
    // The second "Root" did create a camera of its own, so a single one left means the newcomer
    // was removed and the first kept, along with its blocker.
    EXPECT_EQ(Engine::World::FindObjectsOfType<Engine::Camera>(true).size(), 1u);
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "MatchScoreScreen");
}

TEST_F(ScenesManagerTest, ASupersededLoadIsNeverSettledAndStartsNoMoreLoads) {
    auto first = RuvoScenesManager::LoadSceneBundle(ScenesBundle::LobbyMenu, 2, {});
    // Two frames get the lobby load under way without finishing it, so the second call really
    // overtakes it.
    Rt().StepFrames(2);
    auto second = RuvoScenesManager::LoadSceneBundle(ScenesBundle::AfterMatch, 2, {});
    for (int i = 0; i < 100 && second.IsPending(); ++i) Rt().Step();
    ASSERT_TRUE(second.IsResolved());
    // Leaves time for anything left over from the first load to show itself. Its promise is still
    // pending afterwards, so a caller must not wait on a load that a later one may replace.
    Rt().StepFrames(20);
    EXPECT_TRUE(first.IsPending());
    EXPECT_FALSE(Engine::SceneManager::IsSceneLoaded("Menu"));
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "MatchScoreScreen");
}

// Three kinds of failure: a known scene that is not loaded is logged, a loaded scene without a
// registered screen throws, and an unknown name is logged with a longer text.
TEST_F(ScenesManagerTest, ErrorsOfScenesAndNames) {
    RuvoScenesManager::ActivateScene("Menu");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Cannot load Menu scene because it hasn't been loaded"));
    // Loaded past the manager, so the engine knows the scene but the manager holds no screen for
    // it. That is also why the list at the end of the message is empty.
    Engine::SceneManager::LoadScene("Menu", Engine::LoadSceneMode::Additive);
    try {
        RuvoScenesManager::ActivateScene("Menu");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Error sub-activating loaded scene: The scene Menu is not loaded. Loaded scenes are: ");
    }
    RuvoScenesManager::ActivateScene("Nowhere");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Cannot load Nowhere scene because it hasn't been loaded, or was destroyed"));
}

TEST_F(ScenesManagerTest, TheAppResetReloadsTheStartSceneAtTheEndOfTheFrame) {
    LoadLobby();
    // A handle turns null once its object is destroyed. A plain pointer would dangle and could not
    // be checked after the reset.
    Engine::Handle<Engine::GameObject> camera(&RuvoScenesManager::RootCamera()->GetGameObject());
    RuvoScenesManager::HandleAppReset();
    // Still there after the call: the cleanup waits for the end of the frame, so code running in
    // this frame keeps a valid camera.
    EXPECT_NE(RuvoScenesManager::RootCamera(), nullptr);
    Rt().Step();
    EXPECT_EQ(RuvoScenesManager::RootCamera(), nullptr);
    EXPECT_EQ(RuvoScenesManager::LobbyBlocker(), nullptr);
    EXPECT_EQ(camera.Get(), nullptr);
    Rt().StepFrames(3);
    EXPECT_TRUE(Engine::SceneManager::IsSceneLoaded("Startup"));
    EXPECT_FALSE(Engine::SceneManager::IsSceneLoaded("Menu"));
}

// A match brings its own view, so the root camera object goes off when a match manager appears and
// on again when it is removed.
TEST_F(ScenesManagerTest, MatchManagerEventsSwitchTheRootCamera) {
    LoadLobby();
    auto& camera = RuvoScenesManager::RootCamera()->GetGameObject();
    MatchServiceHooks::ManagerAdded.Raise();
    EXPECT_FALSE(camera.ActiveSelf());
    MatchServiceHooks::ManagerRemoved.Raise();
    EXPECT_TRUE(camera.ActiveSelf());
    // The hook is asked when the event arrives, so setting it now is early enough. The camera is
    // on from the removal above, and in this environment the second event leaves it on.
    MatchServiceHooks::EnvironmentIsAuthorityOnly = [] { return true; };
    MatchServiceHooks::ManagerAdded.Raise();
    EXPECT_TRUE(camera.ActiveSelf());
}

TEST_F(ScenesManagerTest, ASecondManagerDestroysItself) {
    auto* second = Engine::GameObject::Create("Second")->AddComponent<RuvoScenesManager>();
    EXPECT_TRUE(log.Contains("Already awoken. there is another instance of RuvoScenesManager!"));
    // Either the component or its whole object may be marked; both count as the duplicate removing
    // itself.
    EXPECT_TRUE(second->IsDestroyRequested() || second->GetGameObject().IsDestroyRequested());
    EXPECT_NE(RuvoScenesManager::Instance(), second);
}

TEST_F(ScenesManagerTest, AScreenSceneWithoutAScreenIsAContentError) {
    // Replaces the factory from SetUp, so "Menu" still loads as a scene but has no screen in it.
    Engine::SceneManager::RegisterScene("Menu", [](Engine::Scene&) { Engine::GameObject::Create("Nothing"); });
    auto p = RuvoScenesManager::LoadSceneBundle(ScenesBundle::LobbyMenu, 2, {});
    Rt().StepFrames(80);
    // The bundle fails with it, so that its caller does not wait for good.
    EXPECT_TRUE(p.IsRejected());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Error getting scene manager: No RuvoSingleSceneManager found in scene 'Menu'"));
}

TEST_F(ScenesManagerTest, ResourceScenesLoadTogetherAndResolveATenthOfASecondLater) {
    for (const char* n : {"ClientResourcesRuvans", "ClientResourcesWeapons"})
        Engine::SceneManager::RegisterScene(n, [](Engine::Scene&) { Engine::GameObject::Create("Resources"); });
    std::vector<float> progress;
    auto p = RuvoScenesManager::LoadResourceScenes(ScenesBundle::ClientResourcesRuvansAndWeapons,
                                                   [&](float v) { progress.push_back(v); });
    // Stops at the second report, which is the moment the last scene is in. With two scenes the
    // values are 1/2 and 2/2.
    for (int i = 0; i < 60 && progress.size() < 2; ++i) Rt().Step(0.02);
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_TRUE(p.IsPending());
    // Up to ten steps of 0.02 s make 0.2 s, enough for the tenth of a second that the promise
    // still waits.
    for (int i = 0; i < 10 && p.IsPending(); ++i) Rt().Step(0.02);
    EXPECT_TRUE(p.IsResolved());
    EXPECT_TRUE(log.Contains("Loading resources scene ClientResourcesRuvans"));
}

TEST_F(ScenesManagerTest, ArenaResourceScenesRegisterTheirTemplates) {
    auto* gameData = Engine::GameObject::Create("GameData");
    // Keeps the object out of the scenes that come and go, as the arena assets are hung below it.
    Engine::SceneManager::DontDestroyOnLoad(gameData);
    MatchTypeArenaHooks::GameDataObject = [gameData] { return gameData; };
    std::vector<std::string> registered;
    MatchTypeArenaHooks::SetArenaTemplate = [&](const std::string& type, int id, bool tournament,
                                                const std::string& layout, const std::string& visual) {
        // Packs all the arguments into one text, with "t" for a tournament and "r" otherwise, so
        // one comparison covers them and also shows that the failed load registered nothing.
        registered.push_back(type + "/" + std::to_string(id) + "/" + (tournament ? "t" : "r") + "/" + layout + "/" +
                             visual);
    };
    Engine::SceneManager::RegisterScene("Arena1", [](Engine::Scene&) {
        Engine::GameObject::Create("Assets")->AddComponent<ArenaAssets>();
    });
    Engine::SceneManager::RegisterScene("Empty", [](Engine::Scene&) { Engine::GameObject::Create("Nothing"); });
    auto p = RuvoScenesManager::LoadArenaResourceScene("royale", 3, true, "Arena1");
    // Runs at the same time as the good load. Its scene has no component with the arena interface,
    // so it is rejected without disturbing the other.
    auto bad = RuvoScenesManager::LoadArenaResourceScene("royale", 4, false, "Empty");
    Rt().StepFrames(5);
    ASSERT_TRUE(p.IsResolved());
    EXPECT_EQ(registered, std::vector<std::string>{"royale/3/t/layout-1/visual-1"});
    // The assets object was moved below the game data, which is how it outlives its scene:
    // "Arena1" itself is unloaded a few frames later.
    EXPECT_EQ(gameData->Children().size(), 1u);
    ASSERT_TRUE(bad.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(bad.GetError()), "Trying to load arena resource scene but no assets found inside");
    Rt().StepFrames(3);
    EXPECT_FALSE(Engine::SceneManager::IsSceneLoaded("Arena1"));
}

TEST_F(ScenesManagerTest, OnTheDedicatedServerNoBlockerSurvives) {
    // Set before the lobby loads, because the blocker is created with "Root" and decides then
    // whether to stay.
    Engine::Application::SetCommandLineArgs({"--port", "7000"});
    LoadLobby();
    EXPECT_EQ(RuvoScenesManager::LobbyBlocker(), nullptr);
    EXPECT_TRUE(log.Contains("Destroying LobbyUIBlocker"));
    // Both calls must cope with a missing blocker, and the lobby still opens its first screen
    // without one.
    RuvoScenesManager::BlockLobbyUI();
    RuvoScenesManager::UnblockLobbyUI(0);
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "Menu");
}

}  // namespace

TEST_F(ScenesManagerTest, ScenesThatFailToLoadLeaveNoLoadingRoutineBehind) {
    // Only the root is there: every other scene of the bundle fails at once. Each failure gives
    // its slot back, so the loading routine gets through the queue and ends.
    Engine::SceneManager::ClearRegistrations();
    // A bare root without camera or blocker; the load has to get through its queue without them.
    Engine::SceneManager::RegisterScene("Root", [](Engine::Scene&) {
        Engine::GameObject::Create("Root")->AddComponent<Ruvo::Helpers::RootSceneManager>();
    });
    // Counted after SetUp, so routines the fixture already runs do not matter. Equality at the end
    // shows that the load left none of its own.
    const size_t before = Engine::Routines::RunningCount();
    auto p = RuvoScenesManager::LoadSceneBundle(ScenesBundle::LobbyMenu, 2, {});
    Rt().StepFrames(60);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Loading scene News failed"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Loading scene Menu failed"));
    // A failed scene that kept its slot would leave this above 0, and after two such failures the
    // limit of 2 would stop the queue.
    EXPECT_EQ(RuvoScenesManager::LoadsInFlight(), 0);
    EXPECT_EQ(Engine::Routines::RunningCount(), before);
    EXPECT_TRUE(p.IsRejected());  // the bundle failed: nothing reports it loaded, and its caller hears of it
}
