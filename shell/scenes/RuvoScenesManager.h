#pragma once
// The one place that loads, switches and unloads the screens outside a match. All state is
// class-wide; the single component instance only owns the routines the manager starts.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "foundation/game/CallbackList.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/scenes/ScenesBundle.h"

namespace Engine {
class Camera;
}
namespace Ruvo::UI {
class LobbyUIBlocker;
class EndlessLoadingBarController;
}  // namespace Ruvo::UI

namespace Ruvo::Helpers {

class RuvoScenesManager : public Engine::Component {
public:
    using ProgressCallback = std::function<void(float)>;

    static constexpr const char* NO_SCENE = "";
    static constexpr float SCENE_ACTIVATE_DELAY = 0.15f;
    static constexpr float UNBLOCK_UI_DELAY = 0.5f;
    static constexpr const char* STARTUP_SCENE = "Startup";
    static constexpr const char* CLIENT_LOADER_SCENE = "ClientLoader";
    static constexpr const char* AUTHORITY_LOADER_SCENE = "AuthorityLoader";

    // Raised once for each root camera the manager comes to hold.
    static inline Ruvo::Infrastructure::Event<RuvoScenesManager, Engine::Camera*> RootCameraLoaded;

    void Awake() override;
    void OnDestroy() override;

    // Unloads the current bundle, loads the bundle's scenes at most `maxParallel` at a time
    // (the first replacing, the rest additive) and activates the last one. Resolves one frame
    // after that activation; a load superseded by a later one is never settled.
    static Engine::Promise<void> LoadSceneBundle(ScenesBundle bundle, int maxParallel,
                                                 ProgressCallback progressCallback = {});
    static void UnloadBundle();
    // Switches to a loaded screen; resolves once its activation hooks have run.
    static Engine::Promise<void> ActivateScene(const std::string& name);
    static Engine::Promise<void> LoadResourceScenes(ScenesBundle bundleId, ProgressCallback progressCallback = {});
    static Engine::Promise<void> LoadArenaResourceScene(const std::string& matchType, int arenaId, bool isTournament,
                                                        const std::string& sceneName);
    static Engine::Promise<void> LoadArenaRevealResourceScene(const std::string& matchType,
                                                              const std::string& sceneName);
    static void LoadClientLoader();
    static void LoadAuthorityLoader();
    static void BlockLobbyUI();
    static void UnblockLobbyUI(float delay);
    static void ShowOverlayLoader();
    static void HideOverlayLoader();
    static void SetEndlessLoadingBarController(Ruvo::UI::EndlessLoadingBarController* controller);
    // Reloads the start scene at the end of this frame (the application reset).
    static void HandleAppReset();

    static const std::string& CurrentOpenedSceneName();
    static const std::string& LastOpenedSceneName();

    // Read-only views for the rest of the shell and for tests.
    static const std::vector<std::string>& BundleScenes(ScenesBundle bundle);
    static Engine::Camera* RootCamera();
    static Ruvo::UI::LobbyUIBlocker* LobbyBlocker();
    static RuvoSingleSceneManager* LoadedScreen(const std::string& name);
    static std::vector<std::string> LoadedScreenNames();
    static int LoadsInFlight();
    static int32_t LobbyBlockCount();
    static RuvoScenesManager* Instance();

    // Forgets every class-wide state (a fresh process; also when the engine runtime ends).
    static void ResetStaticState();

private:
    struct State;
    static State& S();
    static void BuildBundleTable();
    static void CancelBundleLoad();
    static RuvoSingleSceneManager* GetSceneManager(const std::string& name);
    static void OnSceneLoadCompleted(const std::string& name);
    static void ActivateSceneSub(const std::string& sceneName);
    static void DeactivateScene(const std::string& name);
    static void DoSceneActivationActions(const std::string& sceneName, RuvoSingleSceneManager& screen);
    static void RootSceneLoaded();
    static void SetRootCameraIfNeeded(Engine::GameObject& object);
    static void SetRootLobbyUIBlocker(Engine::GameObject& object);
    static void DestroyAssets();
    static void MatchManagerAdded();
    static void MatchManagerRemoved();
    static std::string LoadedNamesText();
    static Engine::Routine LoadAllScenesInQueueAsync(int32_t loadId, std::string sceneToActivate, int maxParallel,
                                                     Engine::Promise<void> result, ProgressCallback progressCallback,
                                                     std::deque<SceneToLoadData> queue);
    static Engine::Routine DelayedActivation(std::string name);
    static Engine::Routine ReloadStartScene();
    static Engine::Component* Owner();
};

}  // namespace Ruvo::Helpers
