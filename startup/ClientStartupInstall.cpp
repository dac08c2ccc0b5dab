#include "startup/ClientStartupInstall.h"

#include "backend/Quindle.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/backend/BackendConnectionHooks.h"
#include "contracts/match/MatchServiceHooks.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/prefs/DeviceIdentifier.h"
#include "match/net/connection/MatchNetworkService.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/account/PlayerData.h"
#include "services/signin/GooglePlayGameServicesManager.h"
#include "shell/bootstrap/EnterNamePanel.h"
#include "startup/ClientScenes.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/ui/LoadingScreen.h"
#include "startup/StartUpClientFlow.h"

namespace Ruvo::Startup {

namespace {

// The loading screen's views hear of a successful login (the player's name for the view).
class LoadingScreenLoginListener : public IRuvoLoginListener {
public:
    // Tolerates a missing screen and a missing view; a login without a name reaches the views as
    // an empty string.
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
        // The loader's own layer masks take precedence; the match service's asset is asked for
        // when the loader has none.
        auto masks = loader._layerMaskSettings ? loader._layerMaskSettings : MatchServiceHooks::LayerMaskSettingsAsset();
        return std::make_shared<StartUpClientFlow>(loader._bootstrapSettings, loader._enterNamePanel, std::move(masks));
    });
    ClientStartupHooks::IsConnectingToMatchAllowedPromise = [] {
        return StartUpClientFlow::IsConnectingToMatchAllowedPromise();
    };
    BackendConnectionHooks::Disconnect = [] { Harlo::Quindle::Quindle::Disconnect(); };
    // The connect token carries the player's current character and the session's name.
    Match::Networking::MatchNetworkService::ConnectTokenRuvanIndex = [] { return ::PlayerData::CurrentRuvanIndex(); };
    // Asked at each call, so the token gets the session's current name, or an empty string while
    // there is no client.
    Match::Networking::MatchNetworkService::ConnectTokenPlayerName = [] {
        auto* client = Harlo::Quindle::Quindle::Client();
        return client ? client->Session().Name.value_or("") : std::string();
    };
    // The name prompt's account and sign-in.
    EnterNamePanel::Account.IsLocalSignIn = [] {
        return Account::AccountManager::GetSignInStatus() == Account::UserSignInStatus::Local;
    };
    EnterNamePanel::Account.GamesServiceUserId = [] { return Google::GooglePlayGameServicesManager::UserId(); };
    EnterNamePanel::Account.GamesServiceUserName = [] { return Google::GooglePlayGameServicesManager::UserName(); };
    // Without an account manager the new name is dropped silently.
    EnterNamePanel::Account.UpdateAccountName = [](const std::string& name) {
        if (auto* manager = Account::ClientServices::AccountManager()) manager->UpdateName(name);
    };
    ClientScenes::RegisterStandIns();
    // Static because the registry is given its address, which must stay valid after this function
    // returns.
    static LoadingScreenLoginListener listener;
    // Removed before it is added, so a repeated install does not leave it registered twice and
    // greet one login with two calls.
    Harlo::Quindle::Utils::ListenerUtils::Unregister(&listener);
    Harlo::Quindle::Utils::ListenerUtils::Register(&listener);
}

}  // namespace Ruvo::Startup
