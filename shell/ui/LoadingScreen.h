#pragma once
// The full-screen loading screen of the client run: the application view or the match view,
// drawn by its own loading camera. None on the dedicated server.
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "foundation/game/CallbackList.h"
#include "shell/ui/LoadingScreenDisplaySettings.h"
#include "shell/ui/LoadingScreenView.h"

namespace Ruvo::UI {

class LoadingScreen : public Engine::Component {
public:
    bool _isMain = false;
    std::vector<Engine::Handle<Engine::UI::Canvas>> _canvases;
    Engine::Handle<LoadingScreenView> _appLoadingView;
    Engine::Handle<LoadingScreenView> _matchLoadingView;
    std::vector<Engine::Handle<Engine::GameObject>> _regularBackgroundContainers;
    std::vector<Engine::Handle<Engine::GameObject>> _tournamentBackgroundContainers;
    // The engine template the loading camera is made from (once per run).
    std::string _loadingCameraTemplate;

    // Raised with each progress and each text the screen is given, in the order given (a
    // status overlay, or a test following the road into a match, reads the steps here).
    static inline Ruvo::Infrastructure::Event<LoadingScreen, float> ProgressSet;
    static inline Ruvo::Infrastructure::Event<LoadingScreen, std::string> TextSet;

    static LoadingScreen* Main() { return _main.Get(); }
    static Engine::Camera* LoadingCamera() { return _loadingCameraInstance.Get(); }
    LoadingScreenViewType CurrnetViewType() const { return _currentViewType; }
    LoadingScreenView* CurrentView() const { return _currentView.Get(); }

    void Start() override;
    void OnDestroy() override;

    void Show(const LoadingScreenDisplaySettings& settings);
    void Hide();
    void UnHide();
    bool IsVisible() const { return GetGameObject().ActiveInHierarchy(); }
    void SetLoadingProgress(float value);
    void SetLoadingText(const std::string& text);
    // Local play's arrivals: everything but player id 1 goes to the current view.
    void LocalPlayPlayerRuvanInfoReceived(int playerId, int ruvanIndex, int teamId, const std::string& name,
                                          const std::string& skinId);

private:
    void MakeCurrent(LoadingScreenView* view, bool isLocalPlay, const std::string& matchTypeId);
    static inline Engine::Handle<LoadingScreen> _main;
    static inline Engine::Handle<Engine::Camera> _loadingCameraInstance;
    Engine::Handle<LoadingScreenView> _currentView;
    LoadingScreenViewType _currentViewType = LoadingScreenViewType::AppLoadingView;
};

}  // namespace Ruvo::UI
