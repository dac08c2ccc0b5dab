// The client half of the match manager: what the match scene's manager does in a process that
// shows the match (a phone joined to a server, or local play): the flows from the loaded scene
// to the fight, the client-side match events, the end of the match and the arrival of the
// results, spectating after death, and leaving the match.
#include <string>

#include "backend/utils/ListenerUtils.h"
#include "contracts/matchclient/IMatchFlowCamera.h"
#include "contracts/matchclient/IMatchFlowUI.h"
#include "contracts/players/IPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/ClientReconnectOffer.h"
#include "match/core/ClientSettingsManager.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/ClientConnectToMatchFlow.h"
#include "match/core/players/ClientCountdownToMatchFlow.h"
#include "match/core/players/ClientMatchPlayerStore.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/core/PingTracker.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericLoadingScreen.h"
#include "shell/ui/LoadingScreen.h"

namespace Ruvo::Match {

namespace {

constexpr const char* TrainingMatchType = "training";

// The cast goes sideways from the component to an interface it may implement. A null component, or
// one without the interface, gives null, so callers test the result before use.
IMatchFlowUI* FlowUI(Engine::Component* ui) { return dynamic_cast<IMatchFlowUI*>(ui); }
IMatchFlowCamera* FlowCamera(Engine::Component* camera) { return dynamic_cast<IMatchFlowCamera*>(camera); }

// An unknown match type gives an empty string, which does not equal TrainingMatchType.
// MatchEndedSub and ManualQuitMatch then treat the match as an ordinary one.
std::string MatchTypeIdOf(const MatchManager& manager) {
    const auto* type = manager.MatchTypeData();
    return type ? type->ID() : std::string();
}

void PlayClip(const std::string& clipName) {
    auto* sound = ::SoundManager::Instance();
    if (!sound) return;
    sound->PlayUISfx(Engine::Audio::AudioClip::Create(clipName, 1.0f), false, 0.0f);
}

// The authority half reaches the client half and local play through these.
[[maybe_unused]] const bool g_clientHalfInstalled = [] {
    MatchManager::OnLocalPlayMatchEnded = [](MatchManager& manager, int winningTeamId) {
        manager.LocalPlayMatchEnded(winningTeamId);
    };
    MatchManager::OnLocalPlayerLastMatchData = [](int coins, int rank, int kills) {
        LocalPlayManager::SetLocalPlayerLastMatchData(coins, rank, kills);
    };
    MatchManager::LastStartedMatchTypeId = [] {
        return Infrastructure::Services::MatchContext::LastStartedMatchTypeId();
    };
    MatchManager::LastArenaLayoutSeed = [] { return Infrastructure::Services::MatchContext::LastArenaLayoutSeed(); };
    // The ping tracker leaves the match over a bad connection; the offer to come back is ours.
    Ping::PingTracker::OfferReconnect = [] { ClientReconnectOffer::Offer(); };
    return true;
}();

}  // namespace

// ---- network session ----

double MatchManager::ClientServerTime() const {
    // Without a network layer the clock reads 0, so callers get a number but cannot tell a missing
    // layer from a session that has just begun.
    auto* layer = Layer();
    return layer ? layer->ServerTime() : 0.0;
}

bool MatchManager::ClientNetworkConnected() const {
    auto* layer = Layer();
    if (!layer || !layer->IsRunning()) return false;
    // The local-play host has no client link of its own: its session is up while it runs.
    return layer->IsServer() || layer->IsConnected();
}

void MatchManager::ClientLostServer() {
    // A match already left or being left (results, quit, an earlier loss) has nothing to
    // reconnect to: leaving shuts the layer down, which reports the server as gone.
    if (_clientMatchRemoved || _clientLeavingMatch) return;
    Engine::Log::Warning("MatchManager: Lost the match server during the match");
    // The ping tracker leaves the match and offers the reconnect, once. A client without the
    // match HUD has no tracker: the same steps run here.
    if (auto* tracker = Ping::PingTracker::Instance()) {
        tracker->PerformDisconnectReconnect();
        return;
    }
    // The order matters on this path: the match is removed first, so the offer to come back and
    // the disconnect notice appear once its scenes are on their way out. The BadConnection reason
    // loads no next bundle, which leaves the screen to that offer.
    RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::BadConnection);
    if (Ping::PingTracker::OfferReconnect) Ping::PingTracker::OfferReconnect();
    Ping::PingTracker::RaiseDisconnectedFromMatch(Ping::PingTracker::NoConnectionPing);
}

void MatchManager::OnSceneLoadProgressChanged(float progress) {
    if (auto* loading = UI::LoadingScreen::Main()) loading->SetLoadingProgress(progress);
}

// MatchUI is a raw pointer that outsiders may set, and the component behind it can be destroyed. A
// changed pointer gets a fresh handle; a handle that no longer resolves clears both pointers. Code
// here goes through this method instead of reading MatchUI, because the raw pointer alone cannot
// show that its object is gone.
Engine::Component* MatchManager::LiveMatchUI() {
    if (MatchUI != _matchUIKnown) {
        _matchUIKnown = MatchUI;
        _matchUIHandle = MatchUI ? Engine::Handle<Engine::Component>(MatchUI) : Engine::Handle<Engine::Component>();
    }
    if (MatchUI && !_matchUIHandle.Get()) MatchUI = _matchUIKnown = nullptr;
    return MatchUI;
}

// ---- initialisation ----

void MatchManager::ClientInitializeMatch() {
    if (MatchService::EnvironmentIsClientOnly()) ClientAndAuthorityAddProcessor();
    UI::GenericLoadingScreen::Hide();
    if (!MatchUITemplate.empty() && Engine::SceneManager::HasTemplate(MatchUITemplate)) {
        if (Engine::GameObject* ui = Engine::SceneManager::Instantiate(MatchUITemplate, &GetGameObject())) {
            // The instantiated object is searched by interface, and the first match is cast back
            // to a component, as that is what MatchUI holds. If nothing on it implements the
            // interface, MatchUI becomes null and the later UI steps are skipped.
            auto components = ui->GetComponents<IMatchFlowUI>();
            MatchUI = components.empty() ? nullptr : dynamic_cast<Engine::Component*>(components.front());
        }
    }
    // The UI starts fully transparent and without spectate controls; ActivateSpectateMode turns
    // the controls on later.
    if (auto* ui = FlowUI(LiveMatchUI())) {
        ui->SetSpectateControlsVisible(false);
        ui->SetAlpha(0.0f);
    }
    // Local play has no server to deliver the arena, so its flow hands the data over itself. Other
    // environments that get here wait for the network.
    if (MatchService::EnvironmentIsAuthorityAndClient())
        LocalPlayClientFlow();
    else
        ClientOnlyFlow();
}

void MatchManager::ClientFlowFailed(const std::string& step, const Engine::Error& error) {
    // A failed step must not leave the player on the faded screen: online the reconnect path
    // takes over, in local play the match is left for the lobby.
    Engine::Log::Error("MatchManager: Client " + step + " failed: " + Engine::ErrorMessage(error));
    if (MatchService::EnvironmentIsClientOnly()) {
        // An ended match already leaves through its exit timer or the results. A late failure of
        // the flow must not turn that into a lost connection with a reconnect offer.
        if (_clientMatchEnded || _clientMatchRemoved) return;
        ClientLostServer();
    } else {
        RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::EndedRewardedLocalPlayMatch);
    }
}

void MatchManager::ClientOnlyFlow() {
    // The steps run later, when the scene and this manager may be gone. They therefore capture a
    // handle instead of this, and resolve it again in each callback. A new step must do the same.
    Engine::Handle<MatchManager> self(this);
    ClientConnectToMatchFlow()
        .Execute()
        .Then([self] {
            auto* m = self.Get();
            if (!m) return Engine::Promise<void>();  // the scene is gone: the chain stops here
            if (auto* ui = FlowUI(m->LiveMatchUI())) ui->StartBlackScreenFadeOut();
            return ClientCountdownToMatchFlow::Create(ClientCountdownToMatchFlow::ForManager(*m))->Execute();
        })
        .Then([self] {
            auto* m = self.Get();
            if (!m) return;
            // This step runs once the countdown has finished. Fighting is enabled last, after the
            // players are cached, so nothing that waits for the flag runs ahead of the cache.
            ClientMatchPlayerStore::CacheAll();
            m->ActivatePingAnalytics();
            m->MatchFightingEnabled = true;
        })
        .Done([] {}, [self](const Engine::Error& error) {
            if (auto* m = self.Get()) m->ClientFlowFailed("connect flow", error);
        });
}

void MatchManager::ActivatePingAnalytics() {
    if (!ClientSettingsManager::GetCachedClientSettings().ping_analytics_active) return;
    auto* analytics = GetGameObject().AddComponent<Ruvo::Analytics::MatchPingAnalyticsManager>();
    // MatchEndedSub stops the analytics through this handle. When the setting is off the handle
    // stays empty and that stop does nothing.
    _clientPingAnalyticsManager = Engine::Handle<Ruvo::Analytics::MatchPingAnalyticsManager>(analytics);
    analytics->Activate();
}

void MatchManager::LocalPlayClientFlow() {
    // The start time is the current server time plus two seconds plus the countdown: at time 10
    // with a countdown of 3 it is 15. It is fixed before the flow begins, and the later steps here
    // do not recompute it, so a slow load does not move it.
    ClientGameStartData = ClientSideGameStartData{
        static_cast<float>(ClientServerTime() + 2.0 + static_cast<double>(_matchStartCountdownTime))};
    if (_playerEntitiesManager) _playerEntitiesManager->LocalPlayPlayerConnectionData(IPlayer::LOCAL_PLAY_USER_PLAYER_ID);
    IsTournamentClient = false;

    Engine::Handle<MatchManager> self(this);
    ClientConnectToMatchFlow()
        .Execute()
        .Then([self] {
            // The next step reads the processor's pickup and crate managers, so handing over the
            // layouts has to wait until the processor and the arena are ready.
            return Pemrik::Utils::PromiseUtils::WaitCondition([] { return MatchService::AreProcessorAndArenaReady(); },
                                                              self.Get());
        })
        .Then([self] {
            auto* m = self.Get();
            if (!m) return Engine::Promise<void>();
            // The layouts go out before the grace timer starts, and the black screen fades in the
            // step after it. The objects built from the layouts thus have that time to appear
            // while the screen still covers them.
            m->LocalPlaySendInitialArenaData();
            return Engine::Promise<void>(Pemrik::TWeener::TweenUtils::Timer(
                static_cast<float>(LOCAL_PLAY_CREATING_ASSETS_GRACE_PERIOD), m));
        })
        .Then([self] {
            auto* m = self.Get();
            if (!m) return Engine::Promise<void>();
            if (auto* ui = FlowUI(m->LiveMatchUI())) ui->StartBlackScreenFadeOut();
            return ClientCountdownToMatchFlow::Create(ClientCountdownToMatchFlow::ForManager(*m))->Execute();
        })
        .Then([self] {
            auto* m = self.Get();
            if (!m) return;
            ClientMatchPlayerStore::CacheAll();
            // Controls open after the countdown step, so the player cannot act during it. The cast
            // is needed because LocalPlayer() returns a const pointer and EnableControls changes
            // the player.
            if (auto* local = const_cast<IPlayer*>(m->LocalPlayer())) local->EnableControls();
        })
        .Done([] {}, [self](const Engine::Error& error) {
            if (auto* m = self.Get()) m->ClientFlowFailed("local play flow", error);
        });
}

void MatchManager::LocalPlaySendInitialArenaData() {
    // No network peer: the authority managers hand their layouts to the local client directly.
    if (auto* processor = Processor()) {
        if (auto* pickups = processor->PickupsManager()) pickups->AuthoritySendLayoutToLocalClient();
        if (auto* crates = processor->ArenaCratesManager()) crates->SendInitialCratesLayoutToLocalClient();
    }
    // The teams' structure states reach the local client once its view is ready.
    if (_teamsManager) _teamsManager->LocalPlayUpdateClientWithEventsDataWhenReady();
}

// ---- events ----

void MatchManager::OnEvent(Net::PlayerConnectionDataEvent& event) { IsTournamentClient = event.GetIsTournament(); }

void MatchManager::OnEvent(Net::MatchFightingStartedEvent& event) {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("Server received match start event, but why??");
        return;
    }
    // The first event fixes the start time; a repeated one is dropped, so the clock of a running
    // match cannot jump.
    if (_clientMatchFightingStartedReceived) return;
    _clientMatchFightingStartedReceived = true;
    const double now = ClientServerTime();
    // The number in brackets is the start minus the local view of server time. With a start at 42
    // and a clock at 40.5 it is 1.5, a start still ahead; a negative value means the event came
    // after the start.
    Engine::Log::Info("Server sent 'game start' " + std::to_string(event.GetServerTime()) + " > " +
                      std::to_string(now) + " (" + std::to_string(event.GetServerTime() - now) + ")");
    // Both fields take the same server time: ElapsedTimeInMatch() counts from the first, and the
    // second is the start data that local play fills in for itself.
    AuthorityMatchInitStartTime = event.GetServerTime();
    ClientGameStartData = ClientSideGameStartData{event.GetServerTime()};
}

void MatchManager::OnEvent(Net::MatchEndedEvent& event) {
    MatchEndedSub(event.GetwinningTeamId());
    // The authority receives its own end (sent to everyone): logged above, its match stays.
    if (MatchService::EnvironmentIsAuthorityOnly()) return;
    // Two paths lead out from here. The timer below leaves without results, while results that
    // arrive sooner wait in HandleClientGotMatchResults until this same moment. Whichever comes
    // first loads the next scenes, and _clientMatchRemoved stops a second load.
    _clientExitMatchMinTime = static_cast<float>(Engine::Time::GameTime()) + CLIENT_DELAY_BEFORE_EXITING_MATCH;
    Engine::Handle<MatchManager> self(this);
    Pemrik::TWeener::TweenUtils::Timer(CLIENT_DELAY_BEFORE_EXITING_MATCH).Done([self] {
        if (auto* m = self.Get()) m->RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::WaitingForMatchResults);
    });
}

// Local play comes here through the OnLocalPlayMatchEnded hook instead of the network event.
// Unlike the event, this path starts no exit timer and sets no earliest exit time.
void MatchManager::LocalPlayMatchEnded(int winningTeamId) { MatchEndedSub(winningTeamId); }

void MatchManager::MatchEndedSub(int winningTeamId) {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("MatchEndedEvent sent to authority, but why?");
        return;
    }
    // The flag is set before the UI and camera work, so a flow step that fails from now on is
    // ignored by ClientFlowFailed on an online client.
    _clientMatchEnded = true;
    if (auto* analytics = _clientPingAnalyticsManager.Get()) analytics->Deactivate();
    if (MatchTypeIdOf(*this) != TrainingMatchType)
        if (auto* ui = FlowUI(LiveMatchUI())) ui->MatchEnded();
    // Only a member of the winning team gets the animation and the clip here. A loser hears the
    // loss clip from ActivateSpectateMode, if that mode is entered; without a local player neither
    // happens.
    const IPlayer* local = LocalPlayer();
    if (local && local->TeamId() == winningTeamId) {
        if (auto* camera = FlowCamera(_matchCamera)) camera->StartEndMatchAnimation();
        PlayEndMatchClip(true);
    }
}

void MatchManager::PlayEndMatchClip(bool isWinner) {
    // Both clips have to be set: with one missing, the other does not play either, so a
    // half-configured scene shows up in the log whatever the outcome.
    if (WinMatchAudioClip.empty() || LossMatchAudioClip.empty()) {
        Engine::Log::Error("Missing End Match AudioClip");
        return;
    }
    PlayClip(isWinner ? WinMatchAudioClip : LossMatchAudioClip);
}

// ---- results, spectating, quitting ----

void MatchManager::HandleClientGotMatchResults() {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("ClientGotMatchResults called by authority, but why?");
        return;
    }
    const IPlayer* local = LocalPlayer();
    // A dead player in a spectatable match stays in the scene to watch, so this test comes before
    // the exit paths. Leaving then happens through ExitSpectateMode, a quit or the end of the
    // match.
    if (IsSpectatableMatch() && local && !local->IsAlive()) {
        ActivateSpectateMode();
        return;
    }
    const float now = static_cast<float>(Engine::Time::GameTime());
    // Results wait out the rest of the end-of-match delay. If the match ended at 100 with a delay
    // of 5, results at 102 wait 3 seconds and results at 106 leave at once.
    if (_clientExitMatchMinTime > now) {
        Engine::Handle<MatchManager> self(this);
        Pemrik::TWeener::TweenUtils::Timer(_clientExitMatchMinTime - now).Done([self] {
            if (auto* m = self.Get()) m->RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::GotMatchResults);
        });
    } else {
        RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::GotMatchResults);
    }
}

void MatchManager::ActivateSpectateMode() {
    IsSpectateMode = true;
    if (auto* ui = FlowUI(LiveMatchUI())) {
        ui->SetSpectateControlsVisible(true);
        ui->SetUserControlsActive(false);
    }
    if (auto* camera = FlowCamera(_matchCamera)) camera->StartEndMatchAnimation();
    PlayEndMatchClip(false);
}

void MatchManager::ExitSpectateMode() {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("ExitSpectateMode called by server, but why?");
        return;
    }
    RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::ExitSpectateMode);
}

void MatchManager::ManualQuitMatch() {
    // In training the processor decides how to leave, so the request goes to it. Without a
    // processor the quit falls through to the ordinary route to the lobby.
    if (MatchTypeIdOf(*this) == TrainingMatchType && _currentProcessor) {
        _currentProcessor->RequestExitMatch();
        return;
    }
    RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::ManualQuit);
}

void MatchManager::QuindleQuitMatch() { RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::QuindleQuit); }

void MatchManager::ClientSetIsTournament(bool isTournament) { IsTournamentClient = isTournament; }
void MatchManager::ClientSetIsTournamentOnReconnect(bool isTournament) { IsTournamentClient = isTournament; }

// ---- leaving ----

void MatchManager::RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason reason) {
    Engine::Log::Info("MatchManager: Removing the match, reason " + std::to_string(static_cast<int>(reason)));
    // Hiding the controls is cosmetic, so a standard exception from the UI is logged and the
    // player still gets out of the match.
    try {
        if (auto* ui = FlowUI(LiveMatchUI())) ui->SetSpectateControlsVisible(false);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Ignoring UI Exception during reset: ") + e.what());
    }
    // Clearing comes before the shutdown because it asks the player entities whether they are
    // still attached to the network.
    RemoveMatchClearAssets(reason);
    // This must be set before Shutdown(), which reports the server as gone. _clientMatchRemoved is
    // still false on a first exit, so without this flag ClientLostServer would treat a normal exit
    // as a lost connection.
    _clientLeavingMatch = true;
    if (auto* layer = Layer()) layer->Shutdown();
    RemoveMatchLoadNextSceneBundle(reason);
}

void MatchManager::RemoveMatchClearAssets(RemoveMatchReason reason) {
    // Going on to the results keeps the player objects; the other reasons destroy them.
    // ExitSpectateMode also destroys them, although it loads the same after-match scenes.
    const bool clearObjects = reason != RemoveMatchReason::GotMatchResults &&
                              reason != RemoveMatchReason::WaitingForMatchResults;
    if (clearObjects && _playerEntitiesManager) {
        // Bot brains stop first, so they do not drive players that are being destroyed.
        if (MatchService::EnvironmentIsAuthorityAndClient()) _playerEntitiesManager->AuthorityShutDownAllBotBrains();
        for (IPlayer* player : _playerEntitiesManager->Players()) {
            if (!player) continue;
            Engine::Net::NetEntity* entity = player->Entity();
            if (entity && entity->IsAttached()) Engine::Destroy(&player->SceneObject());
        }
    }
    // Pooled objects go back for every reason, even when the player objects stay, and before the
    // next scenes are requested.
    if (MatchService::ProcessorReady() && _currentProcessor) _currentProcessor->ReturnObjectsToPool();
}

void MatchManager::RemoveMatchLoadNextSceneBundle(RemoveMatchReason reason) {
    // Several exits can overlap, such as the end timer and a quit. The first one picks the next
    // scenes and later calls stop here, though the clearing and shutdown before this point run
    // again.
    if (_clientMatchRemoved) return;
    _clientMatchRemoved = true;
    Engine::Log::Info("MatchManager: Leaving the match for the next scenes");
    if (Engine::Component* ui = LiveMatchUI()) ui->GetGameObject().SetActive(false);

    using Helpers::RuvoScenesManager;
    using Helpers::ScenesBundle;
    // The callbacks capture nothing and use no manager state, because the manager's scene may be
    // unloaded before the load finishes.
    auto loadAndHide = [](ScenesBundle bundle) {
        RuvoScenesManager::LoadSceneBundle(bundle, 2, &MatchManager::OnSceneLoadProgressChanged)
            .Done(
                [] {
                    if (auto* loading = UI::LoadingScreen::Main()) loading->Hide();
                },
                [](const Engine::Error& error) {
                    Engine::Log::Error("MatchManager: Loading the next scenes failed: " + Engine::ErrorMessage(error));
                });
    };
    switch (reason) {
        case RemoveMatchReason::BadConnection:
            UI::GenericLoadingScreen::Show();
            RuvoScenesManager::UnloadBundle();
            break;
        // A finished local match and a manual quit share one way back to the lobby and differ in
        // the flag they pass.
        case RemoveMatchReason::EndedRewardedLocalPlayMatch:
            LocalPlayManager::HandleMatchEndedTransitionBackToLobby(false, &MatchManager::OnSceneLoadProgressChanged);
            break;
        case RemoveMatchReason::ManualQuit:
            LocalPlayManager::HandleMatchEndedTransitionBackToLobby(true, &MatchManager::OnSceneLoadProgressChanged);
            break;
        case RemoveMatchReason::QuindleQuit:
            if (auto* loading = UI::LoadingScreen::Main())
                loading->Show(UI::LoadingScreenDisplaySettings::CreateAppLoading());
            loadAndHide(IsTournament() ? ScenesBundle::TournamentInfo : ScenesBundle::LobbyMenu);
            break;
        // These three reasons share the after-match scenes, so a player who leaves before the
        // results arrive lands in the same place as one who has them.
        case RemoveMatchReason::ExitSpectateMode:
        case RemoveMatchReason::GotMatchResults:
        case RemoveMatchReason::WaitingForMatchResults:
            UI::GenericLoadingScreen::Show();
            loadAndHide(IsTournament() ? ScenesBundle::AfterTournament : ScenesBundle::AfterMatch);
            break;
    }
}

}  // namespace Ruvo::Match
