/*
 * Binds the operations of the client start-up chain to the live subsystems: settings, pop-ups,
 * loading screens, backend, economy, shop and scenes. Real() fills the table and runs nothing;
 * each operation finds its objects when it is called. Some operations finish at once, some return
 * a promise to wait for, and some start background work whose failure is just logged. Later
 * operations build on state left by earlier ones: Login uses the connector that InitializeBackend
 * prepared, and CleanupOldDownloadedImages reads the settings cached by FetchClientConfiguration.
 * Where a pop-up cannot be shown, a default answer keeps the chain moving.
 */
#include "startup/ClientStartupOperations.h"

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/friends/FriendRequests.h"
#include "backend/simple/QuindleConnector.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/lobby/LobbyStartupHooks.h"
#include "contracts/account/AccountStartupHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/services/PlatformServicesHooks.h"
#include "contracts/shop/ShopStartupHooks.h"
#include "contracts/tournaments/TournamentStartupHooks.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/DeviceIdentifier.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "foundation/harlo/playerprefs/PlayerPrefsBool.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "match/arena/MatchArenaSkinUtils.h"
#include "match/bots/BotBrain.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/config/BotSettingsManager.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/ConnectToRemoteServerFlow.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/MatchContext.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/account/SetPreMatchMetadata.h"
#include "meta/lobby/widgets/Generic2ButtonPopup.h"
#include "meta/news/ClientNewsManager.h"
#include "meta/shop/LimitedShopOffersResolver.h"
#include "services/ads/IronSourceManager.h"
#include "shell/bootstrap/EnterNamePanel.h"
#include "meta/utils/ImageDownloadUtils.h"
#include "services/signin/GooglePlayGameServicesManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/RuvoLoginAdapter.h"
#include "shell/bootstrap/VersionControlUtils.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/splash/SplashScreenManager.h"
#include "shell/ui/GenericLoadingScreen.h"
#include "shell/ui/GenericPopupManager.h"
#include "shell/ui/LoadingScreen.h"
#include "startup/ReloginHandler.h"
#include "startup/StartUpClientFlow.h"

using Engine::Promise;
using Harlo::Quindle::Utils::ListenerUtils;

namespace {

// Gives callers a reference they need not check: without Bootstrap::Settings they read one
// default-constructed object. The choice is made on each call, so settings that appear after
// Real() has run are still picked up.
BootstrapSettings& Settings() {
    static BootstrapSettings fallback;
    return Bootstrap::Settings ? *Bootstrap::Settings : fallback;
}

// When nothing can be shown the returned promise is already resolved, so a caller chaining on it
// continues instead of waiting for a press that cannot come.
Promise<void> OpenOneButtonPopup(const std::string& title, const std::string& text, const std::string& button) {
    auto* popup = Ruvo::UI::GenericPopupManager::Popup();
    if (!popup || Engine::Application::IsHeadless()) {
        // A client without its pop-ups, or a headless run, cannot ask the player: it logs and goes on.
        Engine::Log::Warning("No pop-up to show \"" + title + "\": " + text);
        return Promise<void>::Resolved();
    }
    return popup->Open(title, text, button, false);
}

// Looks in a fixed order: the registered main connector, the one made by an earlier call, then a
// new one. InitializeBackend and Login both come through here, so the address set by the first
// applies to the connection opened by the second.
Harlo::Quindle::Simple::QuindleConnector& MainConnector() {
    using Harlo::Quindle::Simple::QuindleConnector;
    // A handle rather than a raw pointer: once the connector it names is gone, Get() gives null
    // and a new one is made.
    static Engine::Handle<QuindleConnector> made;
    if (auto* main = QuindleConnector::Main()) return *main;
    if (auto* earlier = made.Get()) return *earlier;
    // The start scene brings the main connector; a client started without one gets it here.
    auto* connector = Engine::GameObject::Create("QuindleConnector")->AddComponent<QuindleConnector>();
    // Connecting is left to Login, because InitializeBackend sets the address after this function
    // has returned.
    connector->_connectOnStart = false;
    connector->_isMain = true;
    made = Engine::Handle<QuindleConnector>(connector);
    return *connector;
}

// DidSeeTermsOfUseDialogPlayerPref: the account swap deletes it.
Harlo::PlayerPrefsExtensions::PlayerPrefsBool& TermsSeenPreference() {
    // Built on the first call and shared by DidSeeTermsOfUse and SetDidSeeTermsOfUse, so both work
    // on the same object and key.
    static Harlo::PlayerPrefsExtensions::PlayerPrefsBool preference(StartUpClientFlow::TermsOfUsePreferenceKey, false);
    return preference;
}

}  // namespace

// The lambdas stored here capture nothing, so the returned table can be copied and can outlive
// this call. A subsystem created or replaced after Real() is therefore still found when its
// operation runs.
ClientStartupOperations ClientStartupOperations::Real() {
    using namespace Ruvo;
    ClientStartupOperations ops;
    ops.RealtimeSinceStartup = [] { return Engine::Time::RealtimeSinceStartup(); };
    ops.VersionString = [] { return Settings().VersionString; };
    ops.IsProductionRelease = [] { return Settings().CurrentReleaseType() == ReleaseType::Production; };
    ops.ReleaseBackendUrl = [] { return Settings().GetBackendUrl(); };
    ops.TermsOfUseLink = [] { return Settings().TermsOfUseLink; };
    ops.PrivacyPolicyLink = [] { return Settings().PrivacyPolicyLink; };
    // Waits in real time, so a paused or scaled game clock does not stretch the delay.
    ops.AfterRealSeconds = [](float seconds, std::function<void()> then) {
        Pemrik::Utils::PromiseUtils::WaitSeconds(seconds, nullptr, /*isRealTime=*/true).Then(std::move(then));
    };
    ops.Quit = [] { Engine::Application::Quit(0); };
    ops.OpenUrl = [](const std::string& url) { Engine::Application::OpenURL(url); };
    ops.RequestReset = [] { Helpers::AppResetManager::RequestReset(); };
    ops.AllowFocusLossResets = [] { Helpers::AppResetManager::AllowFocusLossResets(); };
    ops.DidSeeTermsOfUse = [] { return TermsSeenPreference().Value(); };
    ops.SetDidSeeTermsOfUse = [] {
        TermsSeenPreference().SetValue(true);
        // Saved at once, so that the acceptance is not lost if the process ends abruptly soon
        // afterwards.
        Engine::PlayerPrefs::Save();
    };

    ops.OpenPopup = OpenOneButtonPopup;
    // Turns the pressed button into the number the chain expects, by a plain cast. The order of
    // ButtonType is therefore part of the contract: accept must stay 0, terms of use 1 and privacy
    // policy 2.
    ops.OpenTermsPopup = []() -> Promise<int> {
        auto* popup = UI::GenericPopupManager::TermsAndConditionsPopup();
        if (!popup || Engine::Application::IsHeadless()) {
            Engine::Log::Warning("No terms of use pop-up: the terms count as accepted");
            return Promise<int>::Resolved(0);
        }
        return popup->OpenForResult().Then([popup](UI::ResultPromisePopup::ButtonType button) {
            // Closed before the number is passed on, so the next step, be it a link or a repeated
            // question, starts without this pop-up open.
            popup->CloseManually();
            return static_cast<int>(button);
        });
    };
    // A client without the generic loading screen's template has none to hide.
    ops.HideGenericLoadingScreen = [] {
        if (UI::GenericLoadingScreen::Current()) UI::GenericLoadingScreen::Hide();
    };
    // The generic screen is hidden before the main one is shown, so the two do not overlap. With
    // neither present the call does nothing, and the progress and text setters below skip a
    // missing screen too.
    ops.ShowLoadingScreen = [] {
        if (UI::GenericLoadingScreen::Current()) UI::GenericLoadingScreen::Hide();
        if (auto* screen = UI::LoadingScreen::Main()) screen->Show(UI::LoadingScreenDisplaySettings{});
    };
    ops.SetLoadingProgress = [](float progress) {
        if (auto* screen = UI::LoadingScreen::Main()) screen->SetLoadingProgress(progress);
    };
    ops.SetLoadingText = [](const std::string& text) {
        if (auto* screen = UI::LoadingScreen::Main()) screen->SetLoadingText(text);
    };
    // The promise returned here is the one handed to the splash manager, which resolves it. When
    // the splash is to be skipped nothing is handed over and the wait is already over.
    ops.WaitForSplash = [] {
        if (SplashScreenManager::ShouldSkip()) return Promise<void>::Resolved();
        Promise<void> ready;
        SplashScreenManager::AlertWhenInitialized(ready);
        return ready;
    };
    ops.PlaySplash = [] {
        auto* splash = SplashScreenManager::Main();
        return splash && !SplashScreenManager::ShouldSkip() ? splash->PlaySplash() : Promise<void>::Resolved();
    };

    // An existing instance is kept, so running the chain again in the same process does not create
    // a second PlayerData.
    ops.CreatePlayerData = [] {
        if (!::PlayerData::Instance()) Engine::GameObject::Create("PlayerData")->AddComponent<::PlayerData>();
    };
    ops.DownloadProperties = [] { return VersionControlUtils::DownloadProperties(); };
    ops.UnloadLastSceneBundle = [] { Helpers::RuvoScenesManager::UnloadBundle(); };
    ops.CleanupShopCache = [] { ShopStartupHooks::ResetSoftCurrencyOfferCache(); };
    ops.ClearMailboxCache = [] { TournamentStartupHooks::ClearMailboxCache(); };
    ops.KillAllTweens = [] { Engine::Tween::KillAll(/*complete=*/true); };
    ops.ClearLobbyFirstTimeFlag = [] { LobbyStartupHooks::ClearLobbyFirstTimeFlag(); };
    ops.ResetPendingLoginMessages = [] { LobbyStartupHooks::ResetPendingLoginMessages(); };
    ops.ReturnAllEffects = [] { MatchClientHooks::ReturnAllEffects(); };
    ops.InitializeFacebookManager = [] { PlatformServicesHooks::InitializeFacebookManager(); };
    // Without a games service manager the promise is resolved here, otherwise the manager receives
    // it to resolve. Login reads the resulting user id, so it belongs after this has finished.
    ops.PlatformSignIn = [] {
        Promise<void> signedIn;
        if (auto* manager = Google::GooglePlayGameServicesManager::Instance())
            manager->OpenSignInDialogIfNeeded(signedIn, /*forceShowingDialog=*/false);
        else
            signedIn.Resolve();
        return signedIn;
    };
    ops.CreateAnalyticsHandler = [] { PlatformServicesHooks::CreateAnalyticsHandler(); };
    ops.DestroyStartupAudioListener = [] {
        if (auto* listener = Engine::Audio::AudioListener::Active()) Engine::Destroy(listener);
    };
    ops.InitializeClientServices = [](const ClientCDNProperties&) { Account::ClientServices::Initialize(); };
    ops.RegisterLobbyMessages = [] {
        TournamentStartupHooks::RegisterLobbyMessages();
        LobbyStartupHooks::RegisterPartyMessages();
        // The match results message is registered by the client services' result listener
        // (InitializeClientServices, just before).
    };
    ops.InitializeBackend = [](const std::string& url) {
        auto& connector = MainConnector();
        // The address goes in before Initialize, so the connector is never initialized with an
        // earlier or empty one.
        connector.SetQuindleUrl(url);
        connector.Initialize();
    };
    ops.LoadMatchTypeResourceScenes = [] {
        return Helpers::RuvoScenesManager::LoadResourceScenes(Helpers::ScenesBundle::ClientResourcesMatchTypes);
    };

    ops.RegisterReloginHandler = [] {
        // Registered for the rest of the process.
        static std::vector<std::unique_ptr<ReloginHandler>> handlers;
        // The list owns the handlers while ListenerUtils is given a plain pointer. Growing the
        // vector moves the unique_ptrs and not the handlers themselves, so addresses registered
        // earlier stay valid.
        handlers.push_back(std::make_unique<ReloginHandler>([] { Helpers::AppResetManager::RequestReset(); }));
        ListenerUtils::Register(handlers.back().get());
    };
    // Collects the identity at the moment of the call: whether the account signed in natively, the
    // games service user id, the device identifier and the client version. Reading them earlier,
    // for example in Real(), would miss the outcome of PlatformSignIn.
    ops.Login = [] {
        using Account::AccountManager;
        using Account::UserSignInStatus;
        RuvoLoginIdentity identity;
        identity.nativeSignIn = AccountManager::GetSignInStatus() == UserSignInStatus::Native;
        identity.gamesServiceUserId = Google::GooglePlayGameServicesManager::UserId();
        auto adapter = std::make_shared<RuvoLoginAdapter>(identity, Engine::DeviceIdentifier::Get(), Settings().VersionString);
        return MainConnector().Connect<RuvoLoginResponse>(adapter);
    };
    ops.TellGeoBlockListeners = [] {
        ListenerUtils::ExecuteListener<IGeoBlockListener>([](IGeoBlockListener& l) { l.OnGeoBlock(); });
    };
    ops.SetupReconnectionToMatchIfNeeded = [] {
        const auto& auth = Harlo::Quindle::Lobby::QuindleLobbyClient::LastAuthResponse;
        // No authentication yet and an authentication without a running match are treated alike:
        // there is nothing to rejoin.
        if (!auth || !auth->match_in_progress) return;
        auto flow = ::ConnectToRemoteServerFlow::Create(Infrastructure::Services::MatchContext::LastStartedMatchIsTournament());
        // Runs in the background, and a failure is logged without stopping the start-up. The empty
        // success callback is there for its capture, which holds on to the flow while the promise
        // keeps its callbacks.
        flow->Execute().Then([flow] {}, [](const Engine::Error& error) {
            Engine::Log::Error("Rejoining the match in progress failed: " + Engine::ErrorMessage(error));
        });
    };
    ops.EnableBotLogTracking = [] { Match::Bots::BotBrain::EnableBotLogTracking(); };
    ops.StartDebugConsole = [] { PlatformServicesHooks::StartDebugConsole(); };
    // A missing lobby client rejects the promise, while a reply without items resolves to an empty
    // list, so the caller can tell a query that could not be made from an account without rows.
    // Two rows with true and false give {true, false}, in the order of the reply.
    ops.QuerySpecialPrivileges = []() -> Promise<std::vector<bool>> {
        auto* lobby = Harlo::Quindle::Lobby::QuindleLobbyClient::Main();
        if (!lobby) return Promise<std::vector<bool>>::Rejected("no lobby client");
        return lobby->GQL<StartUpClientFlow::ClientSpecialPrivilegesData>("from client_special_privileges")
            .Then([](const Harlo::Quindle::GQL::GQLResponse<StartUpClientFlow::ClientSpecialPrivilegesData>& reply) {
                std::vector<bool> rows;
                if (reply.items)
                    for (const auto& row : *reply.items) rows.push_back(row.debugger_enabled);
                return rows;
            });
    };
    ops.FetchClientConfiguration = [] {
        Match::ClientSettingsManager::ResetForTesting();
        return Match::ClientSettingsManager::PrecacheClientSettings();
    };
    // Takes the keep duration, in minutes, from the cached client settings, so
    // FetchClientConfiguration has to finish first.
    ops.CleanupOldDownloadedImages = [] {
        OutOfMatch::Utils::ImageDownloadUtils::CleanOldCacheFiles(
            Match::ClientSettingsManager::GetCachedClientSettings().client_image_cache_keep_duration_minutes);
    };
    // Not waited for: the chain goes on at once, and a failure ends in the log.
    ops.LoadDynamicShopOffers = [] {
        ShopStartupHooks::GetAccountDynamicShopOffers().Then([] {}, [](const Engine::Error& error) {
            Engine::Log::Error("Dynamic shop offers: " + Engine::ErrorMessage(error));
        });
    };
    // Returns names paired with functions, and no load starts until the caller invokes its
    // function. A new load belongs here only if it can do without the results of its neighbours,
    // since this list promises no order of completion.
    ops.EconomyLoadsPart1 = [] {
        return std::vector<Load>{
            {"shop category order", [] { return ShopStartupHooks::GetShopCategoriesOrder(); }},
            {"soft currency offers", [] { return ShopStartupHooks::GetSoftCurrencyOffers(); }},
            {"real prize information", [] { return TournamentStartupHooks::CachePrizeInformation(); }},
            {"global free match types", [] { return TournamentStartupHooks::CacheGlobalFreeMatchTypes(); }},
            {"local play", [] { return Match::LocalPlayManager::Initialize(); }},
            {"bot difficulty settings", [] { return Match::Bots::BotSettingsManager::LoadDifficultySettings(); }},
            {"daily arena skins", [] { return Infrastructure::Utils::MatchArenaSkinUtils::GetSeedDataAndCacheIfNeeded(); }},
            {"prize codes and prizes", [] { return TournamentStartupHooks::GetOrCachePrizeDatas(); }},
            {"daily bonus", [] { return ShopStartupHooks::InitializeDailyBonus(); }},
            {"ruvan data", [] { return Data::BackendRuvanDataStore::LoadData(); }},
            {"attack data", [] { return Data::BackendAttacksDataStore::LoadData(); }},
            {"ruvan level economy", [] { return Account::RuvanLevelEconomyStore::LoadData(); }},
            {"player portraits", [] { return LobbyStartupHooks::LoadAvailablePortraits(); }},
            {"claimed road rewards", [] { return AccountStartupHooks::LoadClaimedRoadRewards(); }},
            {"claimable package credits", [] { return ShopStartupHooks::LoadClaimablePackageCredits(); }},
            {"tournaments", [] { return TournamentStartupHooks::LoadTournamentsData(); }},
        };
    };
    // A batch of its own, so the caller can hold these back until the first batch is done.
    ops.EconomyLoadsPart2 = [] {
        return std::vector<Load>{
            {"local tournaments", [] { return TournamentStartupHooks::LoadLocalTournaments(); }},
            {"local notifications", [] { return PlatformServicesHooks::InitializeLocalNotifications(); }},
        };
    };
    // Follows the "ruvan data" and "attack data" loads of the first batch in the chain's order.
    // Without a GameData instance it does nothing.
    ops.AddAttacksDataToRuvans = [] {
        if (auto* gameData = Data::GameData::Instance()) gameData->AddAttacksDataToRuvans();
    };
    // Takes just the models out of the login reply. InitAccount later receives the same body
    // again, so neither operation depends on a parsed copy kept by the other.
    ops.InitializeRemoteModels = [](const RuvoLoginResponse& reply) {
        Account::ClientServices::SetModels(Account::AccountLoginReply::FromJson(reply.Body()).models);
    };
    ops.InitializeMailboxStatus = [] { return TournamentStartupHooks::InitializeMailboxStatus(); };
    // Returns false both when there is no GameData and when it does not know the id. The size of a
    // team goes first and the number of teams second: max_team_size 3 with max_teams 4 means four
    // teams of three.
    ops.SetMatchTypeTeams = [](const BackendMatchTypeData& entry) {
        auto* gameData = Data::GameData::Instance();
        auto* matchType = gameData ? gameData->GetMatchTypeByID(entry.id) : nullptr;
        if (!matchType) return false;
        matchType->SetMaxTeamSizeAndCount(entry.max_team_size, entry.max_teams);
        return true;
    };
    ops.BeginRequestingFriends = [] {
        std::make_shared<Harlo::Quindle::Lobby::FriendListRequest>()->Send().Then(
            [](const auto&) {}, [](const Engine::Error& error) {
                Engine::Log::Warning("Friend list request failed: " + Engine::ErrorMessage(error));
            });
    };
    ops.LoadModels = [] { return Account::GQLModelsHelper::LoadData(); };
    ops.InitAccount = [](const RuvoLoginResponse& reply) {
        auto* manager = Account::ClientServices::AccountManager();
        // Throws where other operations skip a missing object, because going on would leave the
        // player without an initialized account.
        if (!manager) throw std::runtime_error("Initializing account: no account manager");
        manager->InitAccount(reply.Body());
    };
    ops.CurrentRuvanId = [] { return ::PlayerData::CurrentRuvanId(); };
    ops.TellLoginListeners = [](const RuvoLoginResponse& reply) {
        ListenerUtils::ExecuteListener<IRuvoLoginListener>([&](IRuvoLoginListener& l) { l.OnSuccessfulLogin(reply); });
    };

    ops.LoadRuvanAndWeaponResourceScenes = [](Progress progress) {
        return Helpers::RuvoScenesManager::LoadResourceScenes(Helpers::ScenesBundle::ClientResourcesRuvansAndWeapons,
                                                              std::move(progress));
    };
    ops.InitIronSource = [] {
        if (auto* ads = Ads::IronSourceManager::Instance()) ads->Initialize();
    };
    ops.InitializeLimitedShopOffers = [] { Shop::LimitedShopOffersResolver::Initialize(); };
    ops.RequestNews = [] {
        OutOfMatch::News::ClientNewsManager::GetNews().Then(
            [](const auto&) {},
            [](const Engine::Error& error) { Engine::Log::Warning("News: " + Engine::ErrorMessage(error)); });
    };
    ops.GetContentDownloadSize = [] { return ClientStartupHooks::GetContentDownloadSize(); };
    ops.OpenTwoButtonPopup = [](const std::string& title, const std::string& text, const std::string& button1,
                                const std::string& button2) -> Promise<int> {
        using Lobby::Generic2ButtonPopup;
        auto* popup = Generic2ButtonPopup::Shared();
        if (!popup || Engine::Application::IsHeadless()) {
            // A client without its pop-ups, or a headless run, cannot ask the player: it logs and
            // takes the first answer.
            Engine::Log::Warning("No pop-up to show \"" + title + "\": " + text + " (answered " + button1 + ")");
            // 1 stands for the first button, matching the numbers the chain reads from a real
            // pop-up.
            return Promise<int>::Resolved(1);
        }
        return popup
            ->Open(title, text, button1, button2, /*showCloseButton=*/true, Generic2ButtonPopup::ButtonColor::Yellow,
                   Generic2ButtonPopup::ButtonColor::Yellow)
            .Then([handle = Engine::Handle<Generic2ButtonPopup>(popup)] {
                auto* closed = handle.Get();
                return static_cast<int>(closed ? closed->LastCloseType : Generic2ButtonPopup::CloseType::ButtonX);
            });
    };
    ops.ShouldLoadRuvanContentDuringAppLoading = [] { return Match::LocalPlayManager::ShouldLoadRuvanContentDuringAppLoading(); };
    ops.LoadContent = [](const std::string& contentType) { return ClientStartupHooks::LoadContent(contentType); };
    ops.CommitTransactionsWithoutAnnouncements = [] {
        if (auto* manager = Account::ClientServices::AccountManager()) manager->CommitTransactionsWithoutAnnouncements();
    };
    ops.LoadSkins = [] {
        // Builds an error callback for each load. Capturing the bare pointer is enough, because
        // the texts passed in are string literals and outlive the asynchronous load.
        auto report = [](const char* what) {
            return [what](const Engine::Error& error) {
                Engine::Log::Error(std::string(what) + ": " + Engine::ErrorMessage(error));
            };
        };
        // The two loads start together and fail separately, so an error in one does not stop the
        // other.
        Account::RuvanSkinsManager::LoadSkinBundles().Then([] {}, report("Loading the skin content"));
        Account::RuvanSkinsManager::LoadAccountSkinIds().Then([] {}, report("Loading the account's skins"));
    };
    ops.LoadPromoPopups = [] {
        ShopStartupHooks::SetPromoPopupBackendData().Then([] {}, [](const Engine::Error& error) {
            Engine::Log::Error("Promotion pop-ups: " + Engine::ErrorMessage(error));
        });
    };
    ops.SetCurrentRuvan = [](const std::string& ruvanId) { ::PlayerData::SetCurrentRuvan(ruvanId, false); };
    ops.UpdatePreMatchMetadataRuvan = [] { Account::SetPreMatchMetadata::UpdateRuvan(); };
    ops.SessionName = [] { return EnterNamePanel::Backend.SessionName(); };
    ops.HideLoadingScreen = [] {
        if (auto* screen = UI::LoadingScreen::Main()) screen->Hide();
    };
    ops.UnHideLoadingScreen = [] {
        if (auto* screen = UI::LoadingScreen::Main()) screen->UnHide();
    };
    // Takes a handle to the base component type, so a panel that is gone and one of another class
    // both end as null. A panel without its name input cannot ask either, and takes the same path
    // as no panel.
    ops.OpenNamePrompt = [](Engine::Handle<Engine::Component> panelHandle) -> Promise<void> {
        auto* panel = dynamic_cast<EnterNamePanel*>(panelHandle.Get());
        if (panel && panel->_nameInput.Get()) return panel->Open();
        // A client without its screens (a headless run) cannot ask the player: the offered name
        // is taken as if confirmed, so it must pass the rules (cut when too long, a suggestion
        // instead when it still does not pass).
        const auto& words = panel ? panel->randomNames : EnterNamePanel::SuggestionWords();
        std::string name = EnterNamePanel::DefaultNameToOffer(words);
        auto check = EnterNamePanel::CheckName(name);
        // An overlong name is replaced by its cut form and checked again, since cutting can leave
        // a name that breaks another rule. For example, a cut name that passes is submitted as it
        // is, while one that still fails is replaced by RandomName.
        if (check.cutTo) {
            name = *check.cutTo;
            check = EnterNamePanel::CheckName(name);
        }
        if (!check.valid) name = EnterNamePanel::RandomName(words);
        Engine::Log::Info("No name prompt to show: the offered name " + name + " is taken");
        // Goes through SubmitName and returns its promise, so the chain waits for the name just as
        // it would for the prompt.
        return EnterNamePanel::SubmitName(name);
    };
    ops.IsMatchInProgress = [] {
        const auto& auth = Harlo::Quindle::Lobby::QuindleLobbyClient::LastAuthResponse;
        // The test for a missing authentication comes first and protects the read after it; before
        // any authentication the answer is false.
        return auth && auth->match_in_progress;
    };
    // Caps how many scenes load at the same time with the chain's own constant and hands the
    // progress callback on to the scenes manager.
    ops.LoadLobbyScenes = [](Progress progress) {
        return Helpers::RuvoScenesManager::LoadSceneBundle(Helpers::ScenesBundle::LobbyMenu,
                                                           StartUpClientFlow::LOBBY_MAX_PARALLEL_SCENE_LOADS,
                                                           std::move(progress));
    };
    return ops;
}
