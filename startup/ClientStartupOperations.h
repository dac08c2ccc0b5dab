#pragma once
// The operations the client start-up chain performs on the subsystems it orchestrates, one per
// action, in the order the chain uses them. ClientStartupOperations::Real() binds each to the
// subsystem's own class (or its start-up hook in contracts/ where the subsystem comes later);
// the chain's unit tests give their own.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "contracts/shell/ClientStartupHooks.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "shell/bootstrap/ClientCDNProperties.h"
#include "shell/bootstrap/RuvoLoginResponse.h"

struct ClientStartupOperations {
    // A named load of a batch.
    using Load = std::pair<std::string, std::function<Engine::Promise<void>()>>;

    // The process and its settings.
    std::function<double()> RealtimeSinceStartup;
    std::function<std::string()> VersionString;
    std::function<bool()> IsProductionRelease;
    // The current release's backend address.
    std::function<std::string()> ReleaseBackendUrl;
    std::function<std::string()> TermsOfUseLink;
    std::function<std::string()> PrivacyPolicyLink;
    std::function<void(float seconds, std::function<void()> then)> AfterRealSeconds;
    std::function<void()> Quit;
    std::function<void(const std::string& url)> OpenUrl;
    std::function<void()> RequestReset;
    std::function<void()> AllowFocusLossResets;
    // The terms-accepted preference.
    std::function<bool()> DidSeeTermsOfUse;
    std::function<void()> SetDidSeeTermsOfUse;

    // Pop-ups and loading screens.
    std::function<Engine::Promise<void>(const std::string& title, const std::string& text, const std::string& button)>
        OpenPopup;
    // The terms pop-up's pressed button: 0 accept, 1 terms of use, 2 privacy policy.
    std::function<Engine::Promise<int>()> OpenTermsPopup;
    std::function<void()> HideGenericLoadingScreen;
    std::function<void()> ShowLoadingScreen;
    std::function<void(float progress)> SetLoadingProgress;
    std::function<void(const std::string& text)> SetLoadingText;
    std::function<Engine::Promise<void>()> WaitForSplash;
    std::function<Engine::Promise<void>()> PlaySplash;

    // Steps 1 to 21: the clean-ups and the first stage.
    std::function<void()> CreatePlayerData;
    std::function<Engine::Promise<ClientCDNProperties>()> DownloadProperties;
    std::function<void()> UnloadLastSceneBundle;
    std::function<void()> CleanupShopCache;
    std::function<void()> ClearMailboxCache;
    std::function<void()> KillAllTweens;
    std::function<void()> ClearLobbyFirstTimeFlag;
    std::function<void()> ResetPendingLoginMessages;
    std::function<void()> ReturnAllEffects;
    std::function<void()> InitializeFacebookManager;
    std::function<Engine::Promise<void>()> PlatformSignIn;
    std::function<void()> CreateAnalyticsHandler;
    std::function<void()> DestroyStartupAudioListener;
    std::function<void(const ClientCDNProperties&)> InitializeClientServices;
    std::function<void()> RegisterLobbyMessages;
    std::function<void(const std::string& backendUrl)> InitializeBackend;
    std::function<Engine::Promise<void>()> LoadMatchTypeResourceScenes;

    // Steps 22 to 37: the login and the backend data.
    std::function<void()> RegisterReloginHandler;
    std::function<Engine::Promise<std::shared_ptr<RuvoLoginResponse>>()> Login;
    std::function<void()> TellGeoBlockListeners;
    // Starts the rejoin of a match in progress when the lobby's authentication said so (not
    // waited for; the rejoin waits for the connection permission itself).
    std::function<void()> SetupReconnectionToMatchIfNeeded;
    std::function<void()> EnableBotLogTracking;
    std::function<void()> StartDebugConsole;
    // "from client_special_privileges": the rows' `debugger_enabled`.
    std::function<Engine::Promise<std::vector<bool>>()> QuerySpecialPrivileges;
    std::function<Engine::Promise<void>()> FetchClientConfiguration;
    std::function<void()> CleanupOldDownloadedImages;
    std::function<void()> LoadDynamicShopOffers;
    std::function<std::vector<Load>()> EconomyLoadsPart1;
    std::function<std::vector<Load>()> EconomyLoadsPart2;
    std::function<void()> AddAttacksDataToRuvans;
    std::function<void(const RuvoLoginResponse&)> InitializeRemoteModels;
    std::function<Engine::Promise<void>()> InitializeMailboxStatus;
    // Sets a match type's team size and count; false when the client has no such match type.
    std::function<bool(const BackendMatchTypeData&)> SetMatchTypeTeams;
    std::function<void()> BeginRequestingFriends;
    std::function<Engine::Promise<void>()> LoadModels;
    std::function<void(const RuvoLoginResponse&)> InitAccount;
    std::function<std::string()> CurrentRuvanId;
    std::function<void(const RuvoLoginResponse&)> TellLoginListeners;

    // Steps 38 to 52: the content and the lobby. A scene load reports its progress (0 to 1).
    using Progress = std::function<void(float progress01)>;
    std::function<Engine::Promise<void>(Progress)> LoadRuvanAndWeaponResourceScenes;
    std::function<void()> InitIronSource;
    std::function<void()> InitializeLimitedShopOffers;
    std::function<void()> RequestNews;
    std::function<Engine::Promise<Ruvo::Addressables::AddressablesDownloadSizeData>()> GetContentDownloadSize;
    // The two-button pop-up (yellow buttons, close button shown): 1 the first button, 2 the
    // second, 3 the close button.
    std::function<Engine::Promise<int>(const std::string& title, const std::string& text, const std::string& button1,
                                       const std::string& button2)>
        OpenTwoButtonPopup;
    std::function<bool()> ShouldLoadRuvanContentDuringAppLoading;
    // The content loader's load of a type ("Ruvan", "Weapon").
    std::function<Engine::Promise<void>(const std::string& contentType)> LoadContent;
    std::function<void()> CommitTransactionsWithoutAnnouncements;
    std::function<void()> LoadSkins;
    std::function<void()> LoadPromoPopups;
    // PlayerData.SetCurrentRuvan without updating the backend session.
    std::function<void(const std::string& ruvanId)> SetCurrentRuvan;
    std::function<void()> UpdatePreMatchMetadataRuvan;
    // The backend session's name ("" when it has none).
    std::function<std::string()> SessionName;
    std::function<void()> HideLoadingScreen;
    std::function<void()> UnHideLoadingScreen;
    // Opens the name prompt and resolves when it closes with a name.
    std::function<Engine::Promise<void>(Engine::Handle<Engine::Component> panel)> OpenNamePrompt;
    // The lobby's last authentication said a match of the player is in progress.
    std::function<bool()> IsMatchInProgress;
    std::function<Engine::Promise<void>(Progress)> LoadLobbyScenes;

    // The subsystems' own classes.
    static ClientStartupOperations Real();
};
