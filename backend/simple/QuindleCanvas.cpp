/*
 * Drives the console by turning button clicks, login results and match events into panel switches
 * and lobby calls. Panels change through TransitionToPanel, which leaves at most one of them
 * visible. Lobby and endpoint calls answer later through promises, and continuations that touch
 * the canvas hold a handle and do nothing once it is gone. Room players come both from replies and
 * from match events, and meet in one list keyed by player id.
 */
#include "backend/simple/QuindleCanvas.h"

#include "backend/Quindle.h"
#include "backend/http/QuindleRequests.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Harlo::Quindle::Simple {

using Lobby::MatchPlayerData;

namespace {
void LogFailure(const char* what, const Engine::Error& e) {
    Engine::Log::Warning(std::string("Quindle: Console: ") + what + ": " + Engine::ErrorMessage(e));
}
}  // namespace

void QuindleCanvas::OnSceneActivated() {
    if (!_initializationRan) {
        // The initialisation routine runs once and ends at once.
        _initializationRan = true;
        // The flag is set before this call, so an activation triggered from inside it does not run
        // the routine a second time.
        OnSceneFirstActivateSinceBundleLoad();
    }
    // The warning is switched on every activation, so it follows the flag's current value.
    // DontWaitForPlayers may be an empty function, which counts as false here, since calling it
    // would throw.
    if (_notWaitingForDebugClientWarning)
        _notWaitingForDebugClientWarning->GetGameObject().SetActive(DontWaitForPlayers && DontWaitForPlayers());
}

// Returns null after logging, so callers only need to test the result and leave.
IQuindleConsoleLobby* QuindleCanvas::LobbyOrLog() {
    if (!_lobby) Engine::Log::Warning("Quindle: Console: no lobby client");
    return _lobby;
}

// Hides every panel first and then shows the target, so the caller need not know which one was up.
// Null leaves all of them hidden. The pop-up is not in the list, so an open message survives a
// panel change.
void QuindleCanvas::TransitionToPanel(QuindleCanvasPanel* panel) {
    for (QuindleCanvasPanel* p : std::initializer_list<QuindleCanvasPanel*>{
             _loadingPanel, _mainPanel, _customMatchPanel, _matchRoomPanel, _matchMakeLoadingPanel, _enterNamePanel})
        if (p) p->Hide();
    if (panel) panel->Show();
}

void QuindleCanvas::OnQuindleLoginComplete(const Core::LoginResponse&) {
    _isConnected = true;
    const auto* client = Quindle::Client();
    // A missing client, a session without a name and an empty name all count as having no name.
    const bool noName = !client || !client->Session().Name || client->Session().Name->empty();
    if (noName && _requestNameIfEmpty) RequestName();
    else ReturnToMainPanel();
}

void QuindleCanvas::OnQuindleLoginFailed(const Engine::Error& error) {
    if (_quindleConnector) _quindleConnector->DestroySelf();
    // Without a pop-up the error goes out at once. With one, listeners and the scene change wait
    // until the player closes the message, because loading another scene earlier could take it
    // away unread.
    if (!_popup) {
        OnLobbyNetworkError(error);
        return;
    }
    Engine::Handle<QuindleCanvas> self(this);
    _popup->Open("Error", "Could not connect to server").Then([self, error] {
        if (auto* canvas = self.Get()) canvas->OnLobbyNetworkError(error);
    });
}

// Listeners hear of the error before any scene change starts. An empty scene name means the
// console stays where it is. Otherwise the ActivateScene hook takes precedence over a direct load.
void QuindleCanvas::OnLobbyNetworkError(const Engine::Error& error) {
    QuindleCallbacks::LobbyNetworkErrorOccured.Invoke(error);
    if (_autoLoadSceneOnConnectError.empty()) return;
    if (ActivateScene) ActivateScene(_autoLoadSceneOnConnectError);
    else Engine::SceneManager::LoadSceneAsync(_autoLoadSceneOnConnectError);
}

void QuindleCanvas::RequestName() {
    if (!_enterNamePanel) return;
    TransitionToPanel(_enterNamePanel);
    // At most one listener is registered at a time. A repeated request while the panel still waits
    // for OK only shows the panel again, since a second listener would post the name twice.
    if (_nameListener) return;
    Engine::Handle<QuindleCanvas> self(this);
    _nameListener = _enterNamePanel->OkButtonClicked.Add([self](const std::string& name) {
        QuindleCanvas* canvas = self.Get();
        if (!canvas) return;
        // The listener serves a single OK. Removing it before the request goes out keeps another
        // click from posting again, and clearing the id lets RequestName register a new one after
        // a failure.
        canvas->_enterNamePanel->OkButtonClicked.Remove(*canvas->_nameListener);
        canvas->_nameListener.reset();
        auto* endpoints = Quindle::Endpoints();
        if (!endpoints) return;
        auto request = std::make_shared<Core::UpdateNameRequest>();
        request->name = name;
        endpoints->Generic.Call<Core::BaseResponse>(request).Then(
            [self, name](const std::shared_ptr<Core::BaseResponse>&) {
                // The session takes the new name only once the server has accepted it, so a
                // refused name never counts as the player's name in the login check.
                if (auto* client = Quindle::Client()) client->Session().Name = name;
                if (auto* c = self.Get()) c->ReturnToMainPanel();
            },
            [self](const Engine::Error& e) {
                QuindleCanvas* c = self.Get();
                if (!c || !c->_popup) return;
                // Asking again waits for the pop-up to close, so the player reads the reason
                // before entering another name.
                c->_popup->Open("Error", Engine::ErrorMessage(e)).Then([self] {
                    if (auto* again = self.Get()) again->RequestName();
                });
            });
    });
}

// Without a lobby the promise is rejected instead of left pending, so a caller's failure handler
// still runs. The panel's index and list change only when the reply arrives; a failed request
// leaves the page shown before.
Engine::Promise<void> QuindleCanvas::LoadCustomMatchListPage(int page) {
    IQuindleConsoleLobby* lobby = LobbyOrLog();
    if (!lobby) return Engine::Promise<void>::Rejected("Quindle: Console: no lobby client");
    Engine::Handle<QuindleCanvas> self(this);
    return lobby->ListPublicMatches(page).Then([self, page](const std::vector<MatchInfo>& matches) {
        if (auto* c = self.Get(); c && c->_customMatchPanel) c->_customMatchPanel->ShowPage(page, matches);
    });
}

void QuindleCanvas::ListCustomMatches() {
    if (_loadingPanel) _loadingPanel->SetSubtitle("Listing matches...");
    TransitionToPanel(_loadingPanel);
    Engine::Handle<QuindleCanvas> self(this);
    // Opens at the first page, which has index 0. This continuation follows the one that fills the
    // list, so the panel appears with its matches already in place.
    LoadCustomMatchListPage(0).Then(
        [self] {
            if (auto* c = self.Get()) c->TransitionToPanel(c->_customMatchPanel);
        },
        [](const Engine::Error& e) { LogFailure("listing matches failed", e); });
}

void QuindleCanvas::QuickMatch() {
    if (_matchMakeLoadingPanel) _matchMakeLoadingPanel->SetSubtitle("Searching for match...");
    TransitionToPanel(_matchMakeLoadingPanel);
    // Only failure is handled here. The search panel stays up until something else moves the
    // console on, such as OnQuindleMatchCreated or a successful abort.
    if (auto* lobby = LobbyOrLog())
        lobby->MatchMake().Catch([](const Engine::Error& e) { LogFailure("match-making failed", e); });
}

void QuindleCanvas::AbortMatchMake() {
    IQuindleConsoleLobby* lobby = LobbyOrLog();
    if (!lobby) return;
    Engine::Handle<QuindleCanvas> self(this);
    lobby->TryAbortMatchMake().Then(
        [self](bool aborted) {
            // False means the search was not aborted, so the search panel stays up and a match may
            // still arrive.
            if (auto* c = self.Get(); c && aborted) c->ReturnToMainPanel();
        },
        [](const Engine::Error& e) { LogFailure("aborting match-making failed", e); });
}

void QuindleCanvas::OpenRoom(QuindleCanvasMatchRoomPanel::ModeType mode, const std::vector<MatchPlayerData>& players) {
    if (!_matchRoomPanel) return;
    _matchRoomPanel->SetMode(mode);
    TransitionToPanel(_matchRoomPanel);
    // Merges into the list rather than refilling it, because a match event may have filed a player
    // before the reply came. If player "7" joined by event and is also in the reply, the list
    // keeps one entry for "7" with the reply's data.
    for (const auto& p : players)
        if (_matchRoomPanel->_playerList) _matchRoomPanel->_playerList->AddOrUpdate(p.id.value_or(""), p);
}

void QuindleCanvas::CreatePublicMatch(const std::string& name) {
    // The old room's players are cleared before the request, not in OpenRoom, so that players
    // filed by events while the request is under way are kept.
    if (_matchRoomPanel && _matchRoomPanel->_playerList) _matchRoomPanel->_playerList->ClearAll();
    TransitionToPanel(_loadingPanel);
    IQuindleConsoleLobby* lobby = LobbyOrLog();
    if (!lobby) return;
    Engine::Handle<QuindleCanvas> self(this);
    lobby->CreatePublicMatch(name, "").Then(
        [self](const std::vector<MatchPlayerData>& players) {
            if (auto* c = self.Get()) c->OpenRoom(QuindleCanvasMatchRoomPanel::ModeType::MatchOwner, players);
        },
        [](const Engine::Error& e) { LogFailure("creating a match failed", e); });
}

void QuindleCanvas::JoinPublicMatch(const std::string& matchId) {
    // Cleared ahead of the request for the same reason as in CreatePublicMatch.
    if (_matchRoomPanel && _matchRoomPanel->_playerList) _matchRoomPanel->_playerList->ClearAll();
    if (_loadingPanel) _loadingPanel->SetSubtitle("Joining match...");
    TransitionToPanel(_loadingPanel);
    IQuindleConsoleLobby* lobby = LobbyOrLog();
    if (!lobby) return;
    Engine::Handle<QuindleCanvas> self(this);
    lobby->JoinPublicMatch(matchId).Then(
        [self](const std::vector<MatchPlayerData>& players) {
            if (auto* c = self.Get()) c->OpenRoom(QuindleCanvasMatchRoomPanel::ModeType::MatchGuest, players);
        },
        [](const Engine::Error& e) { LogFailure("joining a match failed", e); });
}

void QuindleCanvas::Ready() {
    if (!_matchRoomPanel) return;
    // Blocks all three room buttons while the request runs, so a second click cannot send another
    // one or leave midway. Both the reply and the failure handler enable them again.
    _matchRoomPanel->SetButtonsInteractable(false);
    IQuindleConsoleLobby* lobby = LobbyOrLog();
    if (!lobby) return;
    Engine::Handle<QuindleCanvas> self(this);
    lobby->RequestReadyState().Then(
        [self](const MatchPlayerData& me) {
            QuindleCanvas* c = self.Get();
            if (!c) return;
            // The reply is the player's own entry, and updating it by id sets the ready tick in
            // the existing row.
            if (c->_matchRoomPanel->_playerList) c->_matchRoomPanel->_playerList->AddOrUpdate(me.id.value_or(""), me);
            c->_matchRoomPanel->SetButtonsInteractable(true);
        },
        [self](const Engine::Error& e) {
            LogFailure("ready failed", e);
            if (auto* c = self.Get()) c->_matchRoomPanel->SetButtonsInteractable(true);
        });
}

// Starting a custom match is not part of the console.
void QuindleCanvas::StartMatch() {
    if (_matchRoomPanel) _matchRoomPanel->SetButtonsInteractable(false);
}

void QuindleCanvas::LeaveMatch() {
    IQuindleConsoleLobby* lobby = LobbyOrLog();
    if (!lobby) return;
    Engine::Handle<QuindleCanvas> self(this);
    lobby->LeavePublicMatch().Then(
        [self] {
            // The room stays visible until the lobby confirms. The list is then fetched afresh
            // from its first page, so it does not show matches from before the room was entered.
            if (auto* c = self.Get()) c->ListCustomMatches();
        },
        [](const Engine::Error& e) { LogFailure("leaving the match failed", e); });
}

void QuindleCanvas::OnQuindleMatchCreated(const std::vector<MatchPlayerData>& players) {
    TransitionToPanel(_matchRoomPanel);
    for (const auto& p : players)
        if (_matchRoomPanel && _matchRoomPanel->_playerList) _matchRoomPanel->_playerList->AddOrUpdate(p.id.value_or(""), p);
}

// Files by id, so a repeated event for the same player refreshes the row instead of adding
// another.
void QuindleCanvas::OnMatchPlayerJoined(const MatchPlayerData& player) {
    if (_matchRoomPanel && _matchRoomPanel->_playerList) _matchRoomPanel->_playerList->AddOrUpdate(player.id.value_or(""), player);
}

// The event carries the player's whole data, ready flag included, so refreshing the row is enough.
void QuindleCanvas::OnMatchPlayerReady(const MatchPlayerData& player) { OnMatchPlayerJoined(player); }

// A player who is not listed is ignored, as Remove does nothing for an unknown id.
void QuindleCanvas::OnMatchPlayerLeft(const MatchPlayerData& player) {
    if (_matchRoomPanel && _matchRoomPanel->_playerList) _matchRoomPanel->_playerList->Remove(player.id.value_or(""));
}

void QuindleCanvas::OnMatchAborted() { ReturnToMainPanel(); }

}  // namespace Harlo::Quindle::Simple
