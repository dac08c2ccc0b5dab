/*
 * Shows one of two loading views, for a match or for the app, and passes progress, status text and
 * player data to whichever is current. Show picks the view through MakeCurrent, prepares
 * backgrounds and camera, and activates the screen last; Hide resets the view and lets go of it.
 * The main instance and its camera outlive scene changes.
 */
#include "shell/ui/LoadingScreen.h"

#include "contracts/shell/ContentDownloadOverlayHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/scene/RuvoLightsManager.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::UI {

void LoadingScreen::Start() {
    if (Bootstrap::IsDedicatedServer()) {
        Engine::Log::Info("Destroying LoadingScreen");
        Engine::Destroy(&GetGameObject());
        return;
    }
    // A screen not marked as main stays in its own scene and is not registered.
    if (!_isMain) return;
    if (!Main()) {
        _main = Engine::Handle<LoadingScreen>(this);
        Engine::Log::Info("LoadingScreen: the main loading screen is ready");
        // The main screen starts hidden and waits for Show.
        GetGameObject().SetActive(false);
        Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
        // The camera is made only when there is none yet and a template is named. It stays off
        // until the screen needs it.
        if (!LoadingCamera() && !_loadingCameraTemplate.empty()) {
            if (auto* object = Engine::SceneManager::Instantiate(_loadingCameraTemplate)) {
                _loadingCameraInstance = Engine::Handle<Engine::Camera>(object->GetComponentInChildren<Engine::Camera>(true));
                object->SetActive(false);
                Engine::SceneManager::DontDestroyOnLoad(object);
            }
        }
        return;
    }
    Engine::Log::Info("This LoadingScreen is marked as 'main' but there is already a main loading screen");
    Engine::Destroy(&GetGameObject());
}

void LoadingScreen::OnDestroy() {
    // A surplus main screen destroyed in Start must not clear the handle of the registered one.
    if (Main() == this) _main = Engine::Handle<LoadingScreen>();
}

void LoadingScreen::MakeCurrent(LoadingScreenView* view, bool isLocalPlay, const std::string& matchTypeId) {
    // Showing the same view again does not switch it off first. A null view still replaces the
    // current one, so later progress reaches no view.
    if (auto* previous = _currentView.Get(); previous && previous != view) previous->GetGameObject().SetActive(false);
    _currentView = Engine::Handle<LoadingScreenView>(view);
    if (!view) return;
    view->GetGameObject().SetActive(true);
    view->Show(isLocalPlay, matchTypeId);
}

void LoadingScreen::Show(const LoadingScreenDisplaySettings& settings) {
    const bool tournament = TournamentContext::IsTournamentContext();
    for (auto& h : _regularBackgroundContainers)
        if (auto* o = h.Get()) o->SetActive(!tournament);
    for (auto& h : _tournamentBackgroundContainers)
        if (auto* o = h.Get()) o->SetActive(tournament);
    switch (settings.ViewType) {
        case LoadingScreenViewType::MatchLoadingView:
            MakeCurrent(_matchLoadingView.Get(), settings.IsLocalPlay, settings.MatchTypeId);
            // Only match loading does this, and Hide does not turn the light back on.
            RuvoLightsManager::DisableRootLight();
            break;
        case LoadingScreenViewType::AppLoadingView:
            MakeCurrent(_appLoadingView.Get(), settings.IsLocalPlay, "");
            break;
        default:
            Engine::Log::Error("Unknown loading view type: " + std::to_string(static_cast<int>(settings.ViewType)));
            // An unknown type hides the whole screen and returns before _currentViewType changes.
            Hide();
            return;
    }
    _currentViewType = settings.ViewType;
    if (!_canvases.empty()) {
        auto* camera = LoadingCamera();
        // The camera is switched on before the canvases are bound to it. Without canvases it is
        // left alone.
        if (camera) camera->GetGameObject().SetActive(true);
        for (auto& h : _canvases)
            if (auto* canvas = h.Get()) canvas->SetWorldCamera(camera);
    }
    // Activated after view, backgrounds and camera are in place, so the first visible frame is
    // complete.
    GetGameObject().SetActive(true);
    ContentDownloadOverlayHooks::MoveToBottomCenter(true);
}

void LoadingScreen::Hide() {
    if (auto* camera = LoadingCamera()) camera->GetGameObject().SetActive(false);
    if (auto* view = _currentView.Get()) {
        // Logged before the reset below, which would make the bar read zero.
        Engine::Log::Info("LoadingScreen: hidden with the bar at " + LoadingScreenView::PercentText(view->CurrentProgress()) +
                          " of " + LoadingScreenView::PercentText(view->TargetProgress()));
        view->UpdateLoadingProgress(0.0f);
        view->GetGameObject().SetActive(false);
    }
    // From here on, progress and text still reach the listeners but no view, until the next Show.
    _currentView = Engine::Handle<LoadingScreenView>();
    GetGameObject().SetActive(false);
    ContentDownloadOverlayHooks::MoveToTopRight(false);
}

// Brings back the screen and its camera without choosing a view; only Show does that.
void LoadingScreen::UnHide() {
    if (auto* camera = LoadingCamera()) camera->GetGameObject().SetActive(true);
    GetGameObject().SetActive(true);
}

void LoadingScreen::SetLoadingProgress(float value) {
    // Listeners are told first, and also when no view is current.
    ProgressSet.InvokeGuarded("LoadingScreen.ProgressSet", value);
    if (auto* view = _currentView.Get()) view->UpdateLoadingProgress(value);
}

void LoadingScreen::SetLoadingText(const std::string& text) {
    TextSet.InvokeGuarded("LoadingScreen.TextSet", text);
    if (auto* view = _currentView.Get()) view->UpdateStatusText(text);
}

void LoadingScreen::LocalPlayPlayerRuvanInfoReceived(int playerId, int ruvanIndex, int teamId, const std::string& name,
                                                     const std::string& skinId) {
    if (playerId == 1) return;  // the local host's own player
    if (auto* view = _currentView.Get()) view->PlayerRuvanInfoReceived(playerId, ruvanIndex, teamId, name, skinId);
}

}  // namespace Ruvo::UI
