/*
 * Builds, renews and tears down the client's process-wide services, which live in the static
 * fields of ClientServices. Initialize may run repeatedly: it keeps the effect container and the
 * match listener it already has, but renews the message registration and the account manager.
 * PrepareForAccountSwap clears account-bound state and leaves those services standing.
 * ResetForTesting drops them, and a reset handler registered at static initialisation calls it.
 */
#include "meta/account/RuvanRoadClaimedRewardsManager.h"
#include "meta/account/ClientServices.h"

#include "contracts/shop/ShopAccountHooks.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/data/ClientMatchResults.h"
#include "meta/account/RuvanSkinsManager.h"

namespace Ruvo::Account {

namespace {

// The terms-of-use acceptance the start-up asks for once.
constexpr const char* TermsOfUsePrefKey = "terms_and_conditions_check";

[[maybe_unused]] const bool g_resetRegisteredClientServices = [] {
    Engine::Runtime::AddResetHandler("ClientServices", [] { ClientServices::ResetForTesting(); });
    return true;
}();

}  // namespace

// Null until the container has been created, so callers need a check.
Engine::Transform* ClientServices::EffectContainer() {
    Engine::GameObject* container = _effectContainer.Get();
    return container ? &container->GetTransform() : nullptr;
}

void ClientServices::InitializeEffectContainerIfNeeded() {
    if (_effectContainer.Get()) return;
    Engine::Log::Info("Initializing effect container");
    Engine::GameObject* container = Engine::GameObject::Create("Effect Container");
    Engine::SceneManager::DontDestroyOnLoad(container);
    _effectContainer = Engine::Handle<Engine::GameObject>(container);
}

void ClientServices::Initialize() {
    AnalyticsStack::Compose();
    InitializeEffectContainerIfNeeded();
    // The listener registry is given a raw pointer, so the object is made and registered once;
    // registering on each run would add another listener every time.
    if (!_matchResultListener) {
        _matchResultListener = std::make_unique<::Ruvo::Match::MatchResultListener>();
        Harlo::Quindle::Utils::ListenerUtils::Register(_matchResultListener.get());
    }
    // The lobby client decodes the backend's "match_results" message for the listeners above
    // and the coin pools' one; without the registration it drops the message unread.
    using Harlo::Quindle::Lobby::QuindleLobbyClient;
    // Unregistering first lets a repeated Initialize start with no registration of this message
    // type.
    QuindleLobbyClient::UnregisterMessage<::Ruvo::Match::ClientMatchResultsGenericMessage>();
    QuindleLobbyClient::RegisterMessage<::Ruvo::Match::ClientMatchResultsGenericMessage>();
    // This destroys the previous manager, so a pointer obtained earlier from AccountManager() must
    // not be kept across Initialize.
    _accountManager = std::make_unique<::Ruvo::Account::AccountManager>();
    IsPlayAgain = false;
}

void ClientServices::PrepareForAccountSwap() {
    ::Ruvo::Match::LocalPlayManager::AllowReinitialization();
    RuvanRoadClaimedRewardsManager::AllowReinitialization();
    ShopAccountHooks::AllowReinitialization();
    // The skins the account owns and the character looks it chose are the account's.
    RuvanSkinsManager::ClearAccountState();
    // Read before the wipe below and written back after it, because DeleteAll clears the whole
    // preference store.
    const UserSignInStatus signIn = ::Ruvo::Account::AccountManager::GetSignInStatus();
    Engine::PlayerPrefs::DeleteKey(TermsOfUsePrefKey);
    Engine::PlayerPrefs::DeleteAll();
    ::Ruvo::Account::AccountManager::SetSignInStatus(signIn);
}

void ClientServices::ResetForTesting() {
    // Unregistering has to come before the reset, or the registry would be left holding a pointer
    // to a destroyed listener.
    if (_matchResultListener) Harlo::Quindle::Utils::ListenerUtils::Unregister(_matchResultListener.get());
    _matchResultListener.reset();
    Harlo::Quindle::Lobby::QuindleLobbyClient::UnregisterMessage<::Ruvo::Match::ClientMatchResultsGenericMessage>();
    _accountManager.reset();
    _models = {};
    _effectContainer = {};
    IsPlayAgain = false;
}

}  // namespace Ruvo::Account
