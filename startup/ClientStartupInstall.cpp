#include "startup/ClientStartupInstall.h"

#include "backend/utils/ListenerUtils.h"
#include "contracts/match/MatchServiceHooks.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/prefs/DeviceIdentifier.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/ui/LoadingScreen.h"
#include "startup/StartUpClientFlow.h"

namespace Ruvo::Startup {

namespace {

// The loading screen's views hear of a successful login (the player's name for the view).
class LoadingScreenLoginListener : public IRuvoLoginListener {
public:
    void OnSuccessfulLogin(const RuvoLoginResponse& loginResponse) override {
        auto* screen = UI::LoadingScreen::Main();
        if (!screen) return;
        const std::string name = loginResponse.name.value_or("");
        for (auto* view : {screen->_appLoadingView.Get(), screen->_matchLoadingView.Get()})
            if (view) view->OnSuccessfulLogin(name);
    }
};

}  // namespace

void InstallClientStartup() {
    Engine::DeviceIdentifier::InstallAsApplicationIdentifier();
    ClientLoader::SetFlowFactory([](const ClientLoader& loader) -> std::shared_ptr<StartupCommonFlow> {
        auto masks = loader._layerMaskSettings ? loader._layerMaskSettings : MatchServiceHooks::LayerMaskSettingsAsset();
        return std::make_shared<StartUpClientFlow>(loader._bootstrapSettings, loader._enterNamePanel, std::move(masks));
    });
    ClientStartupHooks::IsConnectingToMatchAllowedPromise = [] {
        return StartUpClientFlow::IsConnectingToMatchAllowedPromise();
    };
    static const bool listening = [] {
        static LoadingScreenLoginListener listener;
        Harlo::Quindle::Utils::ListenerUtils::Register(&listener);
        return true;
    }();
    (void)listening;
}

}  // namespace Ruvo::Startup
