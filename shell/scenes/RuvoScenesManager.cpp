/*
 * Loads named bundles of scenes, keeps one of their screens open at a time and carries the root
 * camera, light and input blocker from bundle to bundle. LoadSceneBundle unloads the old bundle
 * and starts a routine; each finished load passes through OnSceneLoadCompleted, and the last scene
 * of the list then goes to ActivateScene. The methods are static and share the one State behind
 * S(), so a callback that runs late must check that its load or block is still the current one.
 * Arena and resource scenes take a separate additive path that never enters the list of loaded
 * screens.
 */
#include "shell/scenes/RuvoScenesManager.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>

#include "backend/utils/ListenerUtils.h"
#include "contracts/arena/IArenaAssets.h"
#include "contracts/match/MatchServiceHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/scenes/ISceneChangedHandler.h"
#include "engine/camera/Camera.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "foundation/game/scene/RuvoLightsManager.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/ui/EndlessLoadingBarController.h"

using Pemrik::Utils::CoroutineUtils;
using Pemrik::Utils::PromiseUtils;

namespace Ruvo::Helpers {

struct RuvoScenesManager::State {
    Engine::Handle<Engine::Camera> rootCamera;
    // Filled from the first Root scene that brings one and kept over later bundles; DestroyAssets
    // empties it.
    Engine::Handle<Ruvo::UI::LobbyUIBlocker> blocker;
    std::string lastOpenedSceneName;
    std::string openedSceneName;
    // Decides whether a screen gets its first-activation hook; UnloadBundle clears it, so the hook
    // runs again in the next bundle.
    std::set<std::string> activatedSinceBundleLoad;
    // In load order, as the screens were entered.
    std::vector<std::pair<std::string, Engine::Handle<RuvoSingleSceneManager>>> loadedScreens;
    bool createdOnce = false;
    Engine::Handle<RuvoScenesManager> owner;
    // Counts blocks made and is not lowered by an unblock. It serves as a stamp that tells a
    // delayed unblock whether a newer block exists, not as a nesting depth.
    int32_t lobbyBlockCount = 0;
    std::map<ScenesBundle, std::vector<std::string>> bundles;
    // Belongs to the latest ActivateScene call; DoSceneActivationActions resolves it.
    Engine::Promise<void> activationPromise;
    Engine::Handle<Ruvo::UI::EndlessLoadingBarController> loadingBar;
    Engine::RoutineHandle bundleLoadRoutine;
    // Raised by CancelBundleLoad. A routine keeps the number it was started with and stops
    // queueing once the two differ.
    int32_t currentLoadId = 0;
    // Covers bundle loads only, including those of a superseded bundle that the engine is still
    // finishing.
    int loadsInFlight = 0;
    uint64_t managerAddedHook = 0;
    uint64_t managerRemovedHook = 0;
    bool resetHandlerRegistered = false;
};

RuvoScenesManager::State& RuvoScenesManager::S() {
    static State state;
    return state;
}

// The hooks must go before State is overwritten, because their ids are stored in it.
void RuvoScenesManager::ResetStaticState() {
    State& s = S();
    MatchServiceHooks::ManagerAdded.Remove(s.managerAddedHook);
    MatchServiceHooks::ManagerRemoved.Remove(s.managerRemovedHook);
    // Carried over the reset, so a later Awake does not register the same reset handler twice.
    const bool registered = s.resetHandlerRegistered;
    s = State{};
    s.resetHandlerRegistered = registered;
    // The event is a static of the class, outside State, so assigning a new State does not empty
    // it.
    RootCameraLoaded.Clear();
}

// Only the first instance sets itself up. createdOnce stays true until ResetStaticState, so a
// later copy of the component destroys its own object here.
void RuvoScenesManager::Awake() {
    State& s = S();
    if (s.createdOnce) {
        Engine::Log::Info("Already awoken. there is another instance of RuvoScenesManager!");
        Engine::Destroy(&GetGameObject());
        return;
    }
    if (!s.resetHandlerRegistered) {
        s.resetHandlerRegistered = true;
        Engine::Runtime::AddResetHandler("RuvoScenesManager", [] { ResetStaticState(); });
    }
    // Detached first, so that it is kept across scene loads as a root object of its own and not as
    // part of a parent.
    GetGameObject().SetParent(nullptr);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    s.owner = Engine::Handle<RuvoScenesManager>(this);
    s.managerAddedHook = MatchServiceHooks::ManagerAdded.Add([] { MatchManagerAdded(); });
    s.managerRemovedHook = MatchServiceHooks::ManagerRemoved.Add([] { MatchManagerRemoved(); });
    BuildBundleTable();
    s.createdOnce = true;
}

// A duplicate turned away by Awake ends here too; the owner check keeps it from removing the hooks
// of the live instance.
void RuvoScenesManager::OnDestroy() {
    State& s = S();
    if (s.owner.Get() != this) return;
    MatchServiceHooks::ManagerAdded.Remove(s.managerAddedHook);
    MatchServiceHooks::ManagerRemoved.Remove(s.managerRemovedHook);
    s.managerAddedHook = s.managerRemovedHook = 0;
}

RuvoScenesManager* RuvoScenesManager::Instance() { return S().owner.Get(); }
Engine::Component* RuvoScenesManager::Owner() { return S().owner.Get(); }

// Order matters in these lists: LoadSceneBundle loads the first scene as the replacing one and
// opens the last one. The screen bundles therefore start with Root and end with the screen to
// show.
void RuvoScenesManager::BuildBundleTable() {
    const std::vector<std::string> lobby = {
        "Root",          "News",          "AccountInfoScreen", "RoadsAndMission",     "OpenRuvoBox", "FriendsScreen",
        "Characters",    "MatchTypeSelection", "Settings",     "MultiplayerLobby",    "Shop",        "Ruvan Reveal",
        "Arena Reveal",  "Mailbox",       "Tournaments",       "Tournament Info",     "CharacterInfoScreen", "Menu"};
    // Gives the full lobby list with another opening screen. For "Tournaments" the name is taken
    // from between "Mailbox" and "Tournament Info" and put after "Menu"; for "Menu" the order
    // stays as written.
    auto movedToEnd = [&lobby](const std::string& name) {
        std::vector<std::string> list = lobby;
        list.erase(std::remove(list.begin(), list.end(), name), list.end());
        list.push_back(name);
        return list;
    };
    auto& b = S().bundles;
    b[ScenesBundle::LobbyMenu] = movedToEnd("Menu");
    b[ScenesBundle::LobbyRuvanInfo] = movedToEnd("CharacterInfoScreen");
    b[ScenesBundle::AfterMatch] = {"Root", "MatchScoreScreen"};
    b[ScenesBundle::DedicatedServer] = {"Root", "MultiplayerLobby"};
    b[ScenesBundle::ClientResourcesMatchTypes] = {"ClientResourcesMatchTypes"};
    b[ScenesBundle::ClientResourcesRuvansAndWeapons] = {"ClientResourcesRuvans", "ClientResourcesWeapons"};
    b[ScenesBundle::AuthorityResources] = {"AuthorityResourcesMatchTypes"};
    b[ScenesBundle::AfterTournament] = {"Root", "TournamentMatchScoreScreen"};
    b[ScenesBundle::TournamentInfo] = movedToEnd("Tournament Info");
    b[ScenesBundle::TournamentsLobby] = movedToEnd("Tournaments");
}

// Builds the table on demand, so it also works before Awake and after a reset. A bundle without an
// entry gives an empty list. The reference points into State and must not be held over
// ResetStaticState.
const std::vector<std::string>& RuvoScenesManager::BundleScenes(ScenesBundle bundle) {
    if (S().bundles.empty()) BuildBundleTable();
    return S().bundles[bundle];
}

Engine::Camera* RuvoScenesManager::RootCamera() { return S().rootCamera.Get(); }
Ruvo::UI::LobbyUIBlocker* RuvoScenesManager::LobbyBlocker() { return S().blocker.Get(); }
int RuvoScenesManager::LoadsInFlight() { return S().loadsInFlight; }
int32_t RuvoScenesManager::LobbyBlockCount() { return S().lobbyBlockCount; }
const std::string& RuvoScenesManager::CurrentOpenedSceneName() { return S().openedSceneName; }
const std::string& RuvoScenesManager::LastOpenedSceneName() { return S().lastOpenedSceneName; }

// Null has two meanings: the name is not in the list, or it is there but its component is gone.
// Callers that must tell them apart also ask IsLoadedScreen.
RuvoSingleSceneManager* RuvoScenesManager::LoadedScreen(const std::string& name) {
    for (auto& [n, h] : S().loadedScreens)
        if (n == name) return h.Get();
    return nullptr;
}

std::vector<std::string> RuvoScenesManager::LoadedScreenNames() {
    std::vector<std::string> names;
    for (auto& entry : S().loadedScreens) names.push_back(entry.first);
    return names;
}

std::string RuvoScenesManager::LoadedNamesText() {
    std::string text;
    for (auto& entry : S().loadedScreens) text += (text.empty() ? "" : ", ") + entry.first;
    return text;
}

namespace {
// Goes by name alone, so it stays true for a listed screen whose component no longer exists.
bool IsLoadedScreen(const std::string& name) {
    for (const auto& n : RuvoScenesManager::LoadedScreenNames())
        if (n == name) return true;
    return false;
}
bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

// ---- bundles ----

void RuvoScenesManager::CancelBundleLoad() {
    S().bundleLoadRoutine = Engine::RoutineHandle{};
    // The new number stops the old routine at its next check. Scene loads already handed to the
    // engine are not recalled.
    ++S().currentLoadId;
}

// UnloadBundle cancels as well, so one call raises the load number by two, for example from 4 to
// 6. The number passed to the routine must be read after that, or the new load would take itself
// for a superseded one.
Engine::Promise<void> RuvoScenesManager::LoadSceneBundle(ScenesBundle bundle, int maxParallel,
                                                         ProgressCallback progressCallback) {
    CancelBundleLoad();
    Engine::Promise<void> result;
    UnloadBundle();
    std::string sceneToActivate;
    std::deque<SceneToLoadData> queue;
    for (const std::string& name : BundleScenes(bundle)) {
        if (IsLoadedScreen(name)) {
            Engine::Log::Error(name + " scene already loaded");
            continue;
        }
        // The first queued scene gets mode 0, which replaces what is loaded, and the others get 1,
        // additive. AfterMatch gives Root with 0 and MatchScoreScreen with 1. A replacing load
        // further down would throw out the scenes before it.
        queue.push_back({name, queue.empty() ? 0 : 1});
        // Overwritten on each pass, so the last queued name is left as the screen to open.
        sceneToActivate = name;
    }
    // At least one slot is needed: with a limit of 0 the wait for a free slot would never end.
    S().bundleLoadRoutine = CoroutineUtils::RunCoroutine(LoadAllScenesInQueueAsync(
        S().currentLoadId, sceneToActivate, std::max(1, maxParallel), result, std::move(progressCallback),
        std::move(queue)));
    return result;
}

// Starts loads while slots are free and leaves the rest to their completion handlers. With 18
// lobby scenes and a limit of 4, four start at once and the fifth waits, frame by frame, until one
// of them gives its slot back. The arguments are taken by value because the routine outlives the
// call that started it.
Engine::Routine RuvoScenesManager::LoadAllScenesInQueueAsync(int32_t loadId, std::string sceneToActivate,
                                                             int maxParallel, Engine::Promise<void> result,
                                                             ProgressCallback progressCallback,
                                                             std::deque<SceneToLoadData> queue) {
    struct Counters {
        int total = 0;
        int loaded = 0;
        int loading = 0;
    };
    // Shared with the handlers, because the routine can end while loads are still running and they
    // go on counting.
    auto counters = std::make_shared<Counters>();
    counters->total = static_cast<int>(queue.size());
    std::vector<Engine::Promise<void>> sceneLoads;
    while (!queue.empty()) {
        while (counters->loading >= maxParallel && loadId == S().currentLoadId) co_await Engine::NextFrame{};
        // Checked after the wait, since another bundle may have been asked for during those
        // frames.
        if (loadId != S().currentLoadId) {
            // Superseded by a later load: start nothing more; the result stays unsettled.
            co_return;
        }
        SceneToLoadData entry = std::move(queue.front());
        queue.pop_front();
        ++counters->loading;
        ++S().loadsInFlight;
        auto operation = Engine::SceneManager::LoadSceneAsync(
            entry.Name, entry.Mode == 0 ? Engine::LoadSceneMode::Single : Engine::LoadSceneMode::Additive);
        Engine::Promise<void> sceneLoaded;
        sceneLoads.push_back(sceneLoaded);
        const std::string name = entry.Name;
        // A load's slot is given back once, whether the scene loaded or failed: a failed load
        // must not hold this routine in its wait for good.
        auto released = std::make_shared<bool>(false);
        // The flag lets both handlers call this: if the success handler gives the slot back and
        // then fails, the call from the error handler changes nothing.
        auto release = [counters, released] {
            if (*released) return;
            *released = true;
            --S().loadsInFlight;
            --counters->loading;
        };
        operation->Completion()
            .Then([name, counters, sceneLoaded, progressCallback, release]() mutable {
                // Comes before OnSceneLoadCompleted, which throws when the scene has no
                // RuvoSingleSceneManager; the slot is free by then.
                release();
                OnSceneLoadCompleted(name);
                // The scene counts as ready one frame after it was entered in the list, so the
                // activation below does not run in the frame of the last load.
                PromiseUtils::WaitFrames(1).Then([sceneLoaded]() mutable { sceneLoaded.Resolve(); });
                ++counters->loaded;
                // The cast keeps the fraction: 9 of 18 scenes give 0.5, where a whole-number
                // division would give 0. A failed scene does not raise the figure.
                if (progressCallback) progressCallback(static_cast<float>(counters->loaded) / counters->total);
            })
            .Catch([name, release, sceneLoaded](const Engine::Error& error) mutable {
                release();
                Engine::Log::Error("Loading scene " + name + " failed: " + Engine::ErrorMessage(error));
                // The bundle fails with its scene: its caller (the start-up, a screen change) must
                // hear of it rather than wait for good.
                if (sceneLoaded.IsPending()) sceneLoaded.Reject(error);
            });
    }
    // Waits for the whole set, then for the activation hooks, then for one more frame. A failure
    // at any of these steps reaches the error handler, which rejects the caller's promise.
    Engine::All(sceneLoads)
        .Then([sceneToActivate] { return ActivateScene(sceneToActivate); })
        .Then([] { return PromiseUtils::WaitFrames(1); })
        .Then([result]() mutable { result.Resolve(); })
        .Catch([result](const Engine::Error& error) mutable {
            Engine::Log::Error("Scene bundle activation failed: " + Engine::ErrorMessage(error));
            if (result.IsPending()) result.Reject(error);
        });
    // A later load may have stored its own handle by now, so the routine clears the field only
    // while its number is current.
    if (loadId == S().currentLoadId) S().bundleLoadRoutine = Engine::RoutineHandle{};
}

// The screen must be in the list before DeactivateScene is called, as that throws for an unlisted
// name. Root stays active; the other screens are switched off until ActivateScene opens them.
void RuvoScenesManager::OnSceneLoadCompleted(const std::string& name) {
    RuvoSingleSceneManager* screen = GetSceneManager(name);
    auto& screens = S().loadedScreens;
    auto it = std::find_if(screens.begin(), screens.end(), [&](auto& e) { return e.first == name; });
    // A name already listed gets the new handle in place, so it keeps its position and appears
    // once.
    if (it != screens.end())
        it->second = Engine::Handle<RuvoSingleSceneManager>(screen);
    else
        screens.emplace_back(name, Engine::Handle<RuvoSingleSceneManager>(screen));
    if (name == "Root")
        RootSceneLoaded();
    else
        DeactivateScene(name);
}

// Searches each root object first on itself, then among its children, and returns the first match.
// It never returns null: without a match it throws, which fails the bundle load.
RuvoSingleSceneManager* RuvoScenesManager::GetSceneManager(const std::string& name) {
    if (Engine::Scene* scene = Engine::SceneManager::GetSceneByName(name))
        for (Engine::GameObject* root : scene->RootObjects()) {
            if (auto* screen = root->GetComponent<RuvoSingleSceneManager>()) return screen;
            if (auto* screen = root->GetComponentInChildren<RuvoSingleSceneManager>(true)) return screen;
        }
    throw std::runtime_error("Error getting scene manager: No RuvoSingleSceneManager found in scene '" + name + "'");
}

void RuvoScenesManager::UnloadBundle() {
    CancelBundleLoad();
    Engine::GuardedCall("RuvoScenesManager: returning pooled effects", [] { MatchClientHooks::ReturnAllEffects(); });
    Engine::Tween::KillAll(true);
    // A delay of 0 switches the blocker off at once, whatever was blocked before.
    if (S().blocker.Get()) UnblockLobbyUI(0);
    State& s = S();
    if (s.loadedScreens.empty()) return;
    // The light sits under the screen that was opened last, so it is taken out before that
    // screen's scene goes away with everything in it.
    RuvoLightsManager::SetRootLightParent(nullptr);
    // Names are collected first because forget erases from the very list this loop walks.
    std::vector<std::string> unloadList;
    std::vector<std::string> nullList;
    for (auto& [name, handle] : s.loadedScreens) {
        if (name == "Root") continue;
        if (auto* screen = handle.Get()) {
            // Runs for screens that are already inactive too, so a screen can get this hook more
            // than once in a row.
            screen->OnSceneDeactivatedOrUnloaded();
            unloadList.push_back(name);
        } else {
            nullList.push_back(name);
        }
    }
    // Root goes last, after the screens that were loaded on top of it.
    unloadList.push_back("Root");
    auto forget = [&s](const std::string& name) {
        s.loadedScreens.erase(std::remove_if(s.loadedScreens.begin(), s.loadedScreens.end(),
                                             [&](auto& e) { return e.first == name; }),
                              s.loadedScreens.end());
    };
    for (const std::string& name : unloadList) {
        // An unload can fail at once or later through its promise. Both are only logged, and the
        // screen is forgotten either way without waiting for the unload to finish.
        try {
            Engine::SceneManager::UnloadSceneAsync(name)->Completion().Catch([name](const Engine::Error& error) {
                Engine::Log::Info("Unloading scene " + name + ": " + Engine::ErrorMessage(error));
            });
        } catch (const std::exception& e) {
            Engine::Log::Info("Unloading scene " + name + ": " + e.what());
        }
        forget(name);
    }
    for (const std::string& name : nullList) {
        Engine::Log::Error(">>>>>>>>>>>>> Warning: scene " + name + " reference was null");
        forget(name);
    }
    s.lastOpenedSceneName = s.openedSceneName;
    s.openedSceneName = NO_SCENE;
    // Lets a scene of the same name count as new in the next bundle.
    s.activatedSinceBundleLoad.clear();
}

// ---- activation ----

Engine::Promise<void> RuvoScenesManager::ActivateScene(const std::string& name) {
    State& s = S();
    s.activationPromise = Engine::Promise<void>();
    // The caller gets this copy, since an activation hook may start another switch and replace the
    // member before the return.
    Engine::Promise<void> activation = s.activationPromise;
    const auto& lobby = BundleScenes(ScenesBundle::LobbyMenu);
    // Only a change between two lobby screens is delayed: "Shop" to "Settings" waits 0.15 s, while
    // leaving "MatchScoreScreen" or opening "OpenRuvoBox" happens at once. Any lobby bundle would
    // do for the test, as their lists hold the same names in another order.
    const bool delayed = Contains(lobby, s.openedSceneName) && Contains(lobby, name) && name != "OpenRuvoBox";
    BlockLobbyUI();
    if (delayed) {
        CoroutineUtils::RunCoroutine(DelayedActivation(name), Owner());
    } else {
        // Started before the switch, so input comes back after 0.5 s even if the activation
        // returns early or throws.
        UnblockLobbyUI(UNBLOCK_UI_DELAY);
        ActivateSceneSub(name);
    }
    return activation;
}

Engine::Routine RuvoScenesManager::DelayedActivation(std::string name) {
    co_await Engine::WaitForSeconds{SCENE_ACTIVATE_DELAY};
    // The 0.5 s count from here, so a delayed switch holds lobby input for about 0.15 + 0.5 = 0.65
    // s.
    UnblockLobbyUI(UNBLOCK_UI_DELAY);
    ActivateSceneSub(name);
}

// Closes the old screen, updates both names, turns on the new scene's objects and only then runs
// the hooks, which can thus rely on active objects and on CurrentOpenedSceneName being the new
// one.
void RuvoScenesManager::ActivateSceneSub(const std::string& sceneName) {
    State& s = S();
    Engine::Scene* scene = Engine::SceneManager::GetSceneByName(sceneName);
    if (!scene || !scene->IsLoaded()) {
        Engine::Log::Error("Cannot load " + sceneName + " scene because it hasn't been loaded, or was destroyed");
        return;
    }
    if (s.openedSceneName != NO_SCENE) DeactivateScene(s.openedSceneName);
    // A local copy, so the listeners still get the right old name if a hook changes the screen
    // meanwhile.
    const std::string oldName = s.openedSceneName;
    s.lastOpenedSceneName = s.openedSceneName;
    s.openedSceneName = sceneName;
    // DeactivateScene turns off "Scene Elements" with the other roots, but it is not turned on
    // again here.
    for (Engine::GameObject* root : scene->RootObjects())
        if (root->Name() != "Scene Elements") root->SetActive(true);
    RuvoSingleSceneManager* screen = LoadedScreen(sceneName);
    if (!IsLoadedScreen(sceneName) || !screen)
        throw std::runtime_error("Error sub-activating loaded scene: The scene " + sceneName +
                                 " is not loaded. Loaded scenes are: " + LoadedNamesText());
    DoSceneActivationActions(sceneName, *screen);
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<ISceneChangedHandler>(
        [&](ISceneChangedHandler& handler) { handler.OnSceneChanged(oldName, sceneName); });
}

// The camera is set before the hooks and the promise is resolved after them, so whoever waits for
// ActivateScene finds the screen set up.
void RuvoScenesManager::DoSceneActivationActions(const std::string& sceneName, RuvoSingleSceneManager& screen) {
    State& s = S();
    if (!Bootstrap::IsDedicatedServer())
        if (auto* blocker = s.blocker.Get()) blocker->ApplyCamera(s.rootCamera.Get());
    screen.ApplyCameraToCanvases(s.rootCamera.Get());
    // The insert reports true only when the name was not in the set, which makes this a
    // once-per-bundle hook.
    if (s.activatedSinceBundleLoad.insert(sceneName).second) screen.OnSceneFirstActivateSinceBundleLoad();
    screen.OnSceneActivated();
    if (s.activationPromise.IsPending()) s.activationPromise.Resolve();
    // The light follows the open screen, which is why UnloadBundle must detach it first.
    RuvoLightsManager::SetRootLightParent(&screen.GetTransform());
}

// The hook runs while the objects are still active. A listed screen whose component is gone skips
// the hook but still has its objects switched off.
void RuvoScenesManager::DeactivateScene(const std::string& name) {
    RuvoSingleSceneManager* screen = LoadedScreen(name);
    if (!IsLoadedScreen(name))
        throw std::runtime_error("Error deactivating loaded scene: The scene " + name +
                                 " is not loaded. Loaded scenes are: " + LoadedNamesText());
    if (screen) screen->OnSceneDeactivatedOrUnloaded();
    if (Engine::Scene* scene = Engine::SceneManager::GetSceneByName(name))
        for (Engine::GameObject* root : scene->RootObjects()) root->SetActive(false);
}

// ---- root scene ----

void RuvoScenesManager::RootSceneLoaded() {
    Engine::Scene* scene = Engine::SceneManager::GetSceneByName("Root");
    if (!scene) return;
    // Each root object is offered to all three setters, since the light, camera and blocker may
    // sit under different ones.
    for (Engine::GameObject* root : scene->RootObjects()) {
        RuvoLightsManager::SetRootLight(root);
        SetRootCameraIfNeeded(*root);
        SetRootLobbyUIBlocker(*root);
    }
}

void RuvoScenesManager::SetRootCameraIfNeeded(Engine::GameObject& object) {
    auto* camera = object.GetComponentInChildren<Engine::Camera>(true);
    if (!camera) return;
    State& s = S();
    // The first camera outlives its scene, so each later Root brings a spare one. The spare is
    // destroyed and RootCameraLoaded is not raised for it.
    if (s.rootCamera.Get()) {
        Engine::Destroy(&camera->GetGameObject());
        return;
    }
    s.rootCamera = Engine::Handle<Engine::Camera>(camera);
    camera->GetGameObject().SetParent(nullptr);
    Engine::SceneManager::DontDestroyOnLoad(&camera->GetGameObject());
    RootCameraLoaded.Invoke(camera);
}

// The first blocker found is kept across scene loads, and later Root scenes do not replace it.
void RuvoScenesManager::SetRootLobbyUIBlocker(Engine::GameObject& object) {
    State& s = S();
    if (s.blocker.Get()) return;
    auto* blocker = object.GetComponentInChildren<Ruvo::UI::LobbyUIBlocker>(true);
    if (!blocker) return;
    s.blocker = Engine::Handle<Ruvo::UI::LobbyUIBlocker>(blocker);
    Engine::SceneManager::DontDestroyOnLoad(&blocker->GetGameObject());
}

// A match hides the lobby camera and light, except in an authority-only environment or when no
// root camera is held. MatchManagerRemoved turns both on again.
void RuvoScenesManager::MatchManagerAdded() {
    auto* camera = S().rootCamera.Get();
    if (MatchServiceHooks::EnvironmentIsAuthorityOnly() || !camera) return;
    camera->GetGameObject().SetActive(false);
    RuvoLightsManager::DisableRootLight();
}

void RuvoScenesManager::MatchManagerRemoved() {
    if (auto* camera = S().rootCamera.Get()) camera->GetGameObject().SetActive(true);
    RuvoLightsManager::EnableRootLight();
}

// ---- lobby input ----

void RuvoScenesManager::BlockLobbyUI() {
    ++S().lobbyBlockCount;
    if (auto* blocker = S().blocker.Get()) blocker->SetEnabled(true);
}

void RuvoScenesManager::UnblockLobbyUI(float delay) {
    if (delay > 0) {
        // If the count is 3 now and a new block makes it 4 before the delay ends, the callback
        // sees 4 against 3 and leaves the blocker on for the newer block's own unblock.
        const int32_t remembered = S().lobbyBlockCount;
        PromiseUtils::WaitSeconds(delay).Then([remembered] {
            // A block that came meanwhile cancels this unblock.
            if (S().lobbyBlockCount != remembered) return;
            if (auto* blocker = S().blocker.Get()) blocker->SetEnabled(false);
        });
        return;
    }
    if (auto* blocker = S().blocker.Get()) blocker->SetEnabled(false);
}

// ---- resources ----

Engine::Promise<void> RuvoScenesManager::LoadResourceScenes(ScenesBundle bundleId, ProgressCallback progressCallback) {
    // Loads all scenes at once and only additively, without a limit on how many run together. They
    // are not listed as screens, so UnloadBundle passes them by.
    const std::vector<std::string> names = BundleScenes(bundleId);
    auto loaded = std::make_shared<int>(0);
    std::vector<Engine::Promise<void>> scenes;
    for (const std::string& name : names) {
        Engine::Log::Info("Loading resources scene " + name);
        Engine::Promise<void> scene;
        scenes.push_back(scene);
        const float total = static_cast<float>(names.size());
        Engine::SceneManager::LoadSceneAsync(name, Engine::LoadSceneMode::Additive)
            ->Completion()
            .Then([loaded, total, scene, progressCallback]() mutable {
                ++*loaded;
                // With two scenes the callback gets 0.5 and then 1. The last call comes about 0.1
                // s before the returned promise can resolve.
                if (progressCallback) progressCallback(static_cast<float>(*loaded) / total);
                PromiseUtils::WaitSeconds(0.1f).Then([scene]() mutable { scene.Resolve(); });
            })
            .Catch([name, scene](const Engine::Error& error) mutable {
                const std::string message = "Loading resources scene " + name + " failed: " + Engine::ErrorMessage(error);
                Engine::Log::Error(message);
                // A scene that did not load fails the whole set: what waits for it must hear so.
                if (scene.IsPending()) scene.Reject(message);
            });
    }
    return Engine::All(scenes);
}

namespace {
// Looks at the object's own components, not at its children, and skips those already marked for
// destruction.
template <class I>
I* FindImplementing(Engine::GameObject& object) {
    for (auto& component : object.Components())
        if (!component->IsDestroyRequested())
            if (auto* found = dynamic_cast<I*>(component.get())) return found;
    return nullptr;
}

Engine::GameObject* FirstRootObject(const std::string& sceneName) {
    Engine::Scene* scene = Engine::SceneManager::GetSceneByName(sceneName);
    if (!scene) return nullptr;
    auto roots = scene->RootObjects();
    return roots.empty() ? nullptr : roots.front();
}

// Takes the object out of its resource scene, so that it survives the unloading of that scene.
void MoveUnderGameData(Engine::GameObject& object) {
    if (auto* gameData = MatchTypeArenaHooks::GameDataObject())
        object.SetParent(gameData);
    else
        Engine::Log::Warning("RuvoScenesManager: no game data object to keep the arena assets under");
}
}  // namespace

// Reads the arena data from the first root object of a temporary scene, passes it on and unloads
// the scene again. Finding neither kind of assets throws, which rejects the returned promise.
Engine::Promise<void> RuvoScenesManager::LoadArenaResourceScene(const std::string& matchType, int arenaId,
                                                                bool isTournament, const std::string& sceneName) {
    return Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive)
        ->Completion()
        .Then([matchType, arenaId, isTournament, sceneName] {
            Engine::Log::Info("Loading arena resource scene: " + sceneName);
            Engine::GameObject* root = FirstRootObject(sceneName);
            auto* client = root ? FindImplementing<IArenaClientAssets>(*root) : nullptr;
            auto* authority = root ? FindImplementing<IArenaAuthorityAssets>(*root) : nullptr;
            if (!client && !authority)
                throw std::runtime_error("Trying to load arena resource scene but no assets found inside");
            // Client assets win when both are present. The strings are copied while the object
            // surely exists: with authority assets alone it is not moved and goes away with the
            // scene.
            const std::string layout = client ? client->Layout() : authority->Layout();
            const std::string visual = client ? client->VisualAssets() : std::string();
            // Must come before the unload below, or the client assets would go with the scene.
            if (client) MoveUnderGameData(*root);
            MatchTypeArenaHooks::SetArenaTemplate(matchType, arenaId, isTournament, layout, visual);
            Engine::SceneManager::UnloadSceneAsync(sceneName);
        });
}

Engine::Promise<void> RuvoScenesManager::LoadArenaRevealResourceScene(const std::string& matchType,
                                                                      const std::string& sceneName) {
    return Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive)
        ->Completion()
        .Then([matchType, sceneName] {
            Engine::GameObject* root = FirstRootObject(sceneName);
            auto* reveal = root ? FindImplementing<IArenaRevealAssets>(*root) : nullptr;
            if (!reveal) throw std::runtime_error("Trying to load arena reveal resource scene but no assets found inside");
            const std::string revealTemplate = reveal->Template();
            // As with the arena assets, the object has to leave the scene before the scene is
            // unloaded.
            MoveUnderGameData(*root);
            MatchTypeArenaHooks::SetArenaRevealTemplate(matchType, revealTemplate);
            Engine::SceneManager::UnloadSceneAsync(sceneName);
        });
}

// ---- loaders, overlay, reset ----

void RuvoScenesManager::LoadClientLoader() {
    Engine::SceneManager::LoadSceneAsync(CLIENT_LOADER_SCENE, Engine::LoadSceneMode::Single);
}

void RuvoScenesManager::LoadAuthorityLoader() {
    Engine::SceneManager::LoadSceneAsync(AUTHORITY_LOADER_SCENE, Engine::LoadSceneMode::Single);
}

void RuvoScenesManager::SetEndlessLoadingBarController(Ruvo::UI::EndlessLoadingBarController* controller) {
    // Passing null is allowed and leaves ShowOverlayLoader and HideOverlayLoader with nothing to
    // do but log.
    S().loadingBar = Engine::Handle<Ruvo::UI::EndlessLoadingBarController>(controller);
    if (controller) Engine::SceneManager::DontDestroyOnLoad(&controller->GetGameObject());
}

void RuvoScenesManager::ShowOverlayLoader() {
    Engine::Log::Info("Showing load overlay...");
    if (auto* bar = S().loadingBar.Get()) bar->Show(0.6f);
}

void RuvoScenesManager::HideOverlayLoader() {
    Engine::Log::Info("Hiding load overlay...");
    if (auto* bar = S().loadingBar.Get()) bar->Hide(true);
}

void RuvoScenesManager::HandleAppReset() { CoroutineUtils::RunCoroutine(ReloadStartScene(), Owner()); }

Engine::Routine RuvoScenesManager::ReloadStartScene() {
    // Lets the code that asked for the reset finish its frame before the screens are torn down.
    co_await Engine::EndOfFrame{};
    UnloadBundle();
    // Needed because the camera and blocker are marked to outlive scene changes, so the replacing
    // load below would not remove them.
    DestroyAssets();
    Engine::SceneManager::LoadSceneAsync(STARTUP_SCENE, Engine::LoadSceneMode::Single);
}

void RuvoScenesManager::DestroyAssets() {
    State& s = S();
    if (auto* camera = s.rootCamera.Get()) Engine::Destroy(&camera->GetGameObject());
    // Emptied at once, so the next Root scene supplies a new camera instead of having its own
    // destroyed as a spare.
    s.rootCamera = Engine::Handle<Engine::Camera>();
    RuvoLightsManager::DestroyRootLight();
    if (auto* blocker = s.blocker.Get()) Engine::Destroy(&blocker->GetGameObject());
    s.blocker = Engine::Handle<Ruvo::UI::LobbyUIBlocker>();
}

}  // namespace Ruvo::Helpers
